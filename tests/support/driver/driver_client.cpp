// DriverClient: child process, port handshake and JSON lines with time limits.
#include "tests/support/driver/driver_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Kelmir::Testing {

namespace {
using Clock = std::chrono::steady_clock;

// Clamps at zero because poll() takes a negative time-out as "wait forever"; once the deadline has
// passed, the callers' poll only checks what is ready and returns.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}
}  // namespace

// The order matters: the child is killed and reaped before the join, since the drain thread leaves
// its loop only when read() reports the end of the pipe.
DriverClient::~DriverClient() {
    if (socketFd >= 0) ::close(socketFd);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // The child is gone, so its end of the pipe is closed and the drain sees the end of it.
    if (drain.joinable()) drain.join();
    // Closed last because the drain thread reads this descriptor until it is joined.
    if (stdoutFd >= 0) ::close(stdoutFd);
}

// After a failure past the fork, pid and the open descriptors stay set, and the destructor kills
// the child and closes them.
bool DriverClient::Launch(const std::filesystem::path& program, const std::vector<std::string>& extraArgs,
                          std::chrono::milliseconds timeout) {
    int out[2];
    if (::pipe(out) != 0) {
        error = "pipe failed";
        return false;
    }
    std::vector<std::string> args{program.string(), "--headless", "--driver", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // LUDO_SCREEN_SIZE=720x1600 runs every driven program on that screen unless a test names one.
    const char* size = std::getenv("LUDO_SCREEN_SIZE");
    // A "--size" among extraArgs wins over the environment.
    if (size && *size && std::find(args.begin(), args.end(), "--size") == args.end()) {
        args.push_back("--size");
        args.push_back(size);
    }
    // LUDO_TEST_EMULATOR="qemu-aarch64 -L <sysroot>" runs a program of another processor's build
    // (scripts/test --arm64): the emulator's words go first.
    if (const char* emulator = std::getenv("LUDO_TEST_EMULATOR"); emulator && *emulator) {
        // Splits on whitespace only, with no quoting: "qemu-aarch64 -L /x" gives three words, so
        // argv[0] becomes the emulator, which execvp looks up in PATH, and the program moves to
        // argv[3].
        std::vector<std::string> words;
        std::istringstream in(emulator);
        for (std::string word; in >> word;) words.push_back(word);
        args.insert(args.begin(), words.begin(), words.end());
    }
    pid = ::fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // The pointers refer into the strings of args, which must stay unchanged until execvp, and
        // the list must end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end is closed by now; otherwise read() would never report the end when
    // the child exits.
    stdoutFd = out[0];
    // Read stdout until the port line appears.
    auto deadline = Clock::now() + timeout;
    std::string text;
    while (true) {
        auto at = text.find("driver port ");
        // Waits for the newline too, as a read may end inside the number: "driver port 54" could
        // be the start of "driver port 54321". The 12 below is the length of "driver port ".
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port = std::atoi(text.c_str() + at + 12);
            break;
        }
        pollfd p{stdoutFd, POLLIN, 0};
        // The deadline covers the whole loop, so a program that keeps printing other lines does
        // not extend it.
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0) {
            error = "the program did not report its driver port";
            return false;
        }
        char buf[512];
        ssize_t n = ::read(stdoutFd, buf, sizeof buf);
        if (n <= 0) {
            error = "the program exited before reporting its port: " + text;
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    // The program keeps writing its log; a full pipe would stop its main thread in the middle of
    // a frame, so the rest is read off until the program exits and kept for Output().
    {
        // Stored before the drain thread starts, so the text read so far stays ahead of what the
        // thread appends.
        std::lock_guard lock(outputMutex);
        output = text;
    }
    drain = std::thread([this, fd = stdoutFd] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
            std::lock_guard lock(outputMutex);
            // At the cap, chunks are still read but dropped, so the pipe keeps emptying.
            if (output.size() < MaxOutputBytes) output.append(chunk, static_cast<size_t>(n));
        }
    });
    socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = std::string("connect failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<nlohmann::json> DriverClient::Send(const nlohmann::json& command,
                                                 std::chrono::milliseconds timeout) {
    if (socketFd < 0) return std::nullopt;
    // dump() without an indent escapes line breaks inside strings, so the added newline is the
    // only one and marks the end of the command.
    std::string line = command.dump() + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // send() may take only part of the line, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(socketFd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            error = "send failed";
            return std::nullopt;
        }
        sent += static_cast<size_t>(n);
    }
    auto deadline = Clock::now() + timeout;
    while (true) {
        // Looks in the buffer before polling, because bytes after an earlier answer's newline are
        // kept between calls.
        auto nl = buffer.find('\n');
        if (nl != std::string::npos) {
            std::string answer = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            // With exceptions off, malformed JSON comes back as a discarded value.
            auto parsed = nlohmann::json::parse(answer, nullptr, false);
            if (parsed.is_discarded()) {
                error = "unreadable answer: " + answer;
                return std::nullopt;
            }
            return parsed;
        }
        pollfd p{socketFd, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0) {
            error = "no answer in time to " + command.dump();
            return std::nullopt;
        }
        char buf[4096];
        ssize_t n = ::recv(socketFd, buf, sizeof buf, 0);
        if (n <= 0) {
            error = "connection closed";
            return std::nullopt;
        }
        buffer.append(buf, static_cast<size_t>(n));
    }
}

// Returns a copy taken under the lock, since the drain thread may be appending.
std::string DriverClient::Output() const {
    std::lock_guard lock(outputMutex);
    return output;
}

// A refusal sent by the program itself passes through unchanged.
nlohmann::json DriverClient::Call(const nlohmann::json& command) {
    auto answer = Send(command);
    if (!answer) return {{"ok", false}, {"error", error}};
    return *answer;
}

// The quit command and the wait for exit each get the full time-out, so the default 10 s can
// become about 20 s. Returns -1 when no child runs, when a signal ended it or when it had to be
// killed.
int DriverClient::Shutdown(std::chrono::milliseconds timeout) {
    if (pid <= 0) return -1;
    Send({{"cmd", "quit"}}, timeout);
    auto deadline = Clock::now() + timeout;
    int status = 0;
    while (Clock::now() < deadline) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // Once reaped, the process id may be reused by the system, so it is forgotten and the
            // destructor will not signal it.
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = -1;
    return -1;
}

}  // namespace Kelmir::Testing
