// The automation driver's loopback listener over POSIX sockets.
#include "engine/driver/driver_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "engine/core/log.h"

namespace Kelmir::Engine {

namespace {
// A command line longer than this closes the connection (a runaway client).
constexpr size_t MaxLine = 1 << 20;

// send may accept only part of the data, so the loop goes on from what was sent. MSG_NOSIGNAL
// makes a closed peer a failed call rather than a SIGPIPE that would end the process.
bool WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

// Shared by the main thread and the serving thread. The mutex guards the queue; listenFd needs no
// lock because it is set before the thread starts and closed only after the join.
struct DriverServer::State {
    Handler handler;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    struct Pending {
        std::string line;
        std::promise<std::string> answer;
    };
    std::deque<Pending> queue;

    // The 100 ms poll timeout lets the loop look at stopping even when no client connects; a bare
    // accept would block there.
    void Serve() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            ServeConnection(fd);
            ::close(fd);
        }
    }

    void ServeConnection(int fd) {
        std::string buffer;
        char chunk[4096];
        while (!stopping) {
            size_t nl;
            // One read may hold several commands or part of one: "a\nb\nc" runs a, then b, and
            // keeps c until its newline arrives.
            while ((nl = buffer.find('\n')) != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // A blank line gets no answer.
                if (line.empty()) continue;
                std::future<std::string> answer;
                {
                    std::lock_guard lock(mutex);
                    queue.push_back({std::move(line), {}});
                    // The future is taken under the lock, since the main thread may swap the entry
                    // out as soon as it is released.
                    answer = queue.back().answer.get_future();
                }
                arrived.notify_all();
                // Waiting here before the next line is queued keeps answers in order and the queue
                // at one entry at most.
                while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                    if (stopping) return;
                if (!WriteAll(fd, answer.get() + "\n")) return;
            }
            // Complete lines are already gone, so only an unfinished one counts towards the limit.
            if (buffer.size() > MaxLine) return;
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, 100);
            if (r < 0) return;
            if (r == 0) continue;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }
};

DriverServer::DriverServer(Handler handler) : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
}

DriverServer::~DriverServer() {
    Stop();
}

bool DriverServer::Start(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        Log::Error("Driver: cannot create a socket");
        return false;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        Log::Error("Driver: cannot listen on 127.0.0.1:" + std::to_string(port));
        ::close(fd);
        return false;
    }
    // With port 0 the system picks the number, so the bound address is read back for Port().
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    state->listenFd = fd;
    state->port = ntohs(addr.sin_port);
    state->stopping = false;
    state->thread = std::thread([s = state.get()] { s->Serve(); });
    return true;
}

// Does nothing when not listening, so the destructor may call it again. The join comes before the
// close because the thread still polls that socket.
void DriverServer::Stop() {
    if (!state || state->listenFd < 0) return;
    state->stopping = true;
    if (state->thread.joinable()) state->thread.join();
    ::close(state->listenFd);
    state->listenFd = -1;
    std::lock_guard lock(state->mutex);
    for (auto& p : state->queue) p.answer.set_value(R"({"ok":false,"error":"driver stopped"})");
    state->queue.clear();
}

int DriverServer::Port() const {
    return state->port;
}

// The queue is swapped out so that the handler runs without the lock. A std::exception becomes an
// error answer, as the serving thread is waiting for a result.
int DriverServer::ProcessPending() {
    std::deque<State::Pending> batch;
    {
        std::lock_guard lock(state->mutex);
        batch.swap(state->queue);
    }
    for (auto& p : batch) {
        std::string answer;
        try {
            answer = state->handler(p.line);
        } catch (const std::exception& e) {
            answer = std::string(R"({"ok":false,"error":"internal error"})");
            Log::Error(std::string("Driver: command failed: ") + e.what());
        }
        p.answer.set_value(std::move(answer));
    }
    return static_cast<int>(batch.size());
}

// Returns at once if a command is already queued, and leaves it there for ProcessPending.
bool DriverServer::WaitForCommand(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state->mutex);
    return state->arrived.wait_for(lock, timeout, [&] { return !state->queue.empty(); });
}

}  // namespace Kelmir::Engine
