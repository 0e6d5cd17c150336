// ludo-server child process for tests.
#include "tests/server/support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace Kelmir::Server::Testing {

// Runs the server as a child process and collects its output through a pipe. Start forks and
// executes the program, then waits until a reader thread has gathered the line that names the
// port. Stop and Kill end the child, reap it and join the reader. The mutex guards the output text
// and its end flag, which the reader shares with Start and Output; the process id and descriptor
// belong to the controlling thread.
struct ServerProcess::Impl {
    pid_t pid = -1;
    int outFd = -1;
    // Drains the pipe for as long as the child writes; with a full pipe the server would block in
    // its own logging.
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string output;
    bool outputClosed = false;
    uint16_t port = 0;
    std::filesystem::path dataDir;
    bool ownsDataDir = false;
    std::string error;
    int exitStatus = -1;

    void Read() {
        char buffer[4096];
        while (true) {
            ssize_t n = ::read(outFd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard<std::mutex> lock(mutex);
            // The end of the pipe comes once no process holds its write end, normally when the
            // child has ended. The notification lets Start give up at once instead of waiting out
            // its time limit.
            if (n <= 0) {
                outputClosed = true;
                changed.notify_all();
                return;
            }
            output.append(buffer, static_cast<size_t>(n));
            changed.notify_all();
        }
    }

    // Reaps the child; true when it has ended.
    bool Reap(bool block) {
        if (pid <= 0) return true;
        int status = 0;
        pid_t r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        // With WNOHANG, 0 means that the child still runs.
        if (r == 0) return false;
        // An end by signal, or a failed waitpid, is recorded as -1.
        exitStatus = (r == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
        // Cleared so that no later signal goes to a process id the system may have reused.
        pid = -1;
        return true;
    }

    void Cleanup() {
        // The reader must finish before its descriptor is closed, as the number could be reused
        // while it still reads.
        if (reader.joinable()) reader.join();
        if (outFd >= 0) ::close(outFd);
        outFd = -1;
        // Only a directory made by Start is removed; one named by the caller stays. Errors go to
        // ec, so cleaning up does not throw for them.
        if (ownsDataDir && !dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
        }
        ownsDataDir = false;
    }
};

ServerProcess::ServerProcess() : impl_(std::make_unique<Impl>()) {}

ServerProcess::~ServerProcess() {
    Stop();
}

std::string ServerProcess::DefaultExecutable() {
    if (const char* env = std::getenv("LUDO_SERVER"); env && *env) return env;
#ifdef LUDO_SERVER_EXECUTABLE
    return LUDO_SERVER_EXECUTABLE;
#else
    return "ludo-server";
#endif
}

bool ServerProcess::Start(const ServerOptions& options) {
    if (Running()) Stop();
    Impl& d = *impl_;
    d.output.clear();
    d.outputClosed = false;
    d.port = 0;
    d.error.clear();
    d.exitStatus = -1;

    if (options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ludo-server-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern then holds the real path.
        if (!::mkdtemp(pattern.data())) {
            d.error = "cannot create a temporary data dir";
            return false;
        }
        d.dataDir = pattern;
        d.ownsDataDir = true;
    } else {
        d.dataDir = options.dataDir;
        d.ownsDataDir = false;
        std::filesystem::create_directories(d.dataDir);
    }

    std::string executable = options.executable.empty() ? DefaultExecutable() : options.executable;
    // Port 0 lets the system choose a free port, so parallel tests do not collide; the number is
    // read back from the output.
    std::vector<std::string> args = {executable, "--port", "0", "--data-dir", d.dataDir.string()};
    if (options.memoryDatabase) args.insert(args.end(), {"--db", ":memory:"});
    if (options.dev) args.push_back("--dev");
    if (options.botWaitMs) args.insert(args.end(), {"--bot-wait-ms", std::to_string(*options.botWaitMs)});
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the executed program. The copies made by
    // dup2 lack the flag, so stdout and stderr stay connected.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        d.error = "cannot create a pipe";
        return false;
    }
    // Taken before the fork for the child to compare with.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        d.error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // The server must not outlive a test that crashed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. If it died earlier, the
        // child has a new parent by now and leaves by itself.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        // Applied in the child, so the test's own limit is unchanged.
        if (options.maxOpenFiles > 0) {
            rlimit limit{static_cast<rlim_t>(options.maxOpenFiles),
                         static_cast<rlim_t>(options.maxOpenFiles)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which stay in place until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    d.pid = pid;
    d.outFd = pipeFds[0];
    d.reader = std::thread([&d] { d.Read(); });

    static const std::regex listening(R"(listening on (?:[0-9.]+|\[[0-9a-fA-F:.]*\]):([0-9]+))");
    std::unique_lock<std::mutex> lock(d.mutex);
    bool found = d.changed.wait_for(lock, std::chrono::milliseconds(options.startTimeoutMs), [&] {
        std::smatch match;
        if (std::regex_search(d.output, match, listening)) {
            d.port = static_cast<uint16_t>(std::stoi(match[1].str()));
            return true;
        }
        // Also ends the wait when the child closed its output; port is then still 0, which tells
        // this case from success below.
        return d.outputClosed;
    });
    // Released first because Output takes the same mutex, and because Kill joins the reader, which
    // may need it to finish.
    lock.unlock();
    if (!found || d.port == 0) {
        d.error =
            found ? "ludo-server ended before listening: " + Output() : "ludo-server did not start in time";
        Kill();
        return false;
    }
    return true;
}

int ServerProcess::Stop(int timeoutMs) {
    Impl& d = *impl_;
    if (d.pid > 0) {
        ::kill(d.pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Polls every 10 ms, so a server that ends promptly is not waited for longer than needed.
        while (!d.Reap(false)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(d.pid, SIGKILL);
                d.Reap(true);
                d.exitStatus = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Runs without a live child too, so a Stop after Kill still removes a temporary directory.
    d.Cleanup();
    return d.exitStatus;
}

void ServerProcess::Kill() {
    Impl& d = *impl_;
    if (d.pid > 0) {
        ::kill(d.pid, SIGKILL);
        // A blocking wait is enough here, since SIGKILL cannot be caught or ignored.
        d.Reap(true);
        d.exitStatus = -1;
    }
    // The data dir stays for a restart on the same files; Stop or the destructor removes it.
    if (d.reader.joinable()) d.reader.join();
    if (d.outFd >= 0) ::close(d.outFd);
    d.outFd = -1;
}

bool ServerProcess::Running() const {
    // Not a mere query: a child found to have ended is reaped, its exit status is kept and Pid
    // turns to -1.
    return impl_->pid > 0 && !impl_->Reap(false);
}

int ServerProcess::Pid() const {
    return impl_->pid;
}

int64_t ServerProcess::ResidentKiB() const {
    if (impl_->pid <= 0) return -1;
    std::ifstream status("/proc/" + std::to_string(impl_->pid) + "/status");
    std::string line;
    // The line reads like "VmRSS:  12345 kB"; stoll skips the blanks after the 6-character label
    // and stops before the unit.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

uint16_t ServerProcess::Port() const {
    return impl_->port;
}
std::string ServerProcess::Url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}
std::string ServerProcess::ApiBase() const {
    return Url() + "/api/v1/";
}
std::string ServerProcess::WsUrl(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(impl_->port) + path;
}
const std::filesystem::path& ServerProcess::DataDir() const {
    return impl_->dataDir;
}
std::string ServerProcess::Output() const {
    // The reader may be appending at this moment, so the text is copied under the lock.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->output;
}
const std::string& ServerProcess::Error() const {
    return impl_->error;
}

}  // namespace Kelmir::Server::Testing
