// The proxy's forwarding loop: one thread, non-blocking sockets and poll. Bytes read from one end
// become chunks with a release time; faults are applied when a chunk is read (where it is cut)
// and when it is written (delay, stall, bandwidth).
#include "tools/faultproxy/fault_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <random>
#include <thread>

namespace Kelmir::Tools {

namespace {

constexpr size_t ReadSize = 64 * 1024;
// A direction stops reading once this much waits to be delivered, so a slow line pushes back.
constexpr int64_t HoldLimit = 4 * 1024 * 1024;

// Uses the steady clock, so a change of the system's wall clock can't release held chunks early or
// stretch a stall. The values mean something only when compared with each other.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the current flags first and adds O_NONBLOCK, so other status flags on the socket survive.
void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// Takes a numeric IPv4 address; inet_pton rejects a host name, which gives -1 like a refused
// connect. On success the caller owns the returned socket.
int ConnectTo(const std::string& host, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Loopback connects answer at once (accepted or refused), so a blocking connect is fine here.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    SetNonBlocking(fd);
    return fd;
}

// One read's worth of bytes on its way through a Pipe. offset counts what was already sent, so a
// partial send resumes there. bytes may be empty when a cut falls before the first byte; the chunk
// then only carries the cut.
struct Chunk {
    std::string bytes;
    size_t offset = 0;
    int64_t releaseAtMs = 0;
    bool cutAfter = false;  // the connection is cut once this chunk is delivered
};

// One direction of a connection. Its descriptors are the same two sockets the Connection holds, so
// End closes them there and not per pipe. held is the sum of unsent bytes in queue and must change
// together with stats.held.
struct Pipe {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    int64_t held = 0;
    bool eof = false;       // the sending end closed its side
    bool shutDown = false;  // the end of stream was passed on
    // Set by Deliver when the socket takes no more; Loop turns it into a POLLOUT request and
    // clears it.
    bool writeBlocked = false;
    // Bytes that may be sent right now under the bandwidth limit. It is fractional, so small
    // refills at low rates add up instead of being rounded away.
    double allowance = 0;
    int64_t refilledAtMs = 0;
};

struct Connection {
    int client = -1;
    int server = -1;
    Pipe up;    // client -> server
    Pipe down;  // server -> client
    // Bytes left before the random cut, counted over both directions; -1 means this connection has
    // none.
    int64_t randomCutLeft = -1;
    enum class End { Open, Closed, Cut } end = End::Open;
};

}  // namespace

struct FaultProxy::Impl {
    // Settings and stats, guarded by mutex.
    mutable std::mutex mutex;
    // Notified by the loop once per pass; WaitFor sleeps on it. Mutable, like the mutex, because
    // the const methods need them.
    mutable std::condition_variable changed;
    std::string targetHost;
    uint16_t targetPort = 0;
    int64_t delayMs = 0;
    int64_t bandwidth = 0;
    bool stalledForever = false;
    int64_t stallUntilMs = 0;
    bool cutWithReset = false;
    bool cutAllPending = false;
    // Index 0 is upstream, 1 is downstream, and -1 means no cut is armed. The countdown belongs to
    // the proxy, not to a connection, so bytes of every connection in that direction use it up.
    int64_t cutAfter[2] = {-1, -1};
    int64_t cutMid = -1;
    bool randomOn = false;
    std::mt19937_64 random;
    int64_t randomMin = 0, randomMax = 0;
    bool refuseNew = false;
    bool stopping = false;
    FaultProxyStats stats;

    int listenFd = -1;
    int wakeFd = -1;
    uint16_t port = 0;
    std::thread thread;
    std::list<Connection> connections;  // loop thread only (under mutex while it works)

    // Adds to the eventfd counter so that a sleeping poll returns. Several wakes before the loop
    // reads it merge into one, which is enough because a pass looks at all settings again. Before
    // Start there is no descriptor and nothing to wake.
    void Wake() const {
        uint64_t one = 1;
        if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof(one));
    }

    bool Stalled(int64_t now) const { return stalledForever || now < stallUntilMs; }

    // Ends a connection once; later calls return at the first line, so sockets aren't closed twice
    // or stats counted twice. The entry stays in the list, because Loop may still hold pointers to
    // it, and is removed on the next pass.
    void End(Connection& c, Connection::End how) {
        if (c.end != Connection::End::Open) return;
        if (how == Connection::End::Cut && cutWithReset) {
            // Linger with a zero timeout makes close drop unsent data and send RST, so it has to
            // be set before the close calls.
            linger hard{1, 0};
            setsockopt(c.client, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            setsockopt(c.server, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        }
        close(c.client);
        close(c.server);
        // Undelivered bytes are thrown away with the connection, so they leave the total as well.
        stats.held -= c.up.held + c.down.held;
        c.up.held = c.down.held = 0;
        c.end = how;
        if (how == Connection::End::Cut)
            ++stats.cut;
        else
            ++stats.closed;
        --stats.open;
    }

    // Runs with the mutex held and takes clients until accept4 fails, which on this non-blocking
    // socket includes an empty backlog. The server side is connected first; a Connection is added
    // only when both sockets exist.
    void Accept() {
        for (;;) {
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ++stats.accepted;
            int server = refuseNew ? -1 : ConnectTo(targetHost, targetPort);
            if (server < 0) {
                close(fd);
                ++stats.refused;
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            SetNonBlocking(fd);
            Connection& c = connections.emplace_back();
            c.client = fd;
            c.server = server;
            c.up.from = fd;
            c.up.to = server;
            c.down.from = server;
            c.down.to = fd;
            c.up.refilledAtMs = c.down.refilledAtMs = NowMs();
            if (randomOn && randomMax > 0) {
                // std::max keeps the range valid when the maximum is below the minimum: 500 and
                // 100 give 500 each time. Draws happen in order of acceptance, so one seed repeats
                // the same sequence.
                std::uniform_int_distribution<int64_t> draw(randomMin, std::max(randomMin, randomMax));
                c.randomCutLeft = draw(random);
            }
            ++stats.open;
        }
    }

    // Reads what one end sent and queues it, marking where a cut fault falls.
    void Read(Connection& c, Pipe& pipe, Direction direction, int64_t now) {
        char buffer[ReadSize];
        // Does one recv per call; whatever is left in the socket makes poll report it again.
        ssize_t n = recv(pipe.from, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n == 0) {
            // Only marks the end. Deliver passes it on after the queued chunks, so a delayed tail
            // still arrives first.
            pipe.eof = true;
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) End(c, Connection::End::Closed);
            return;
        }
        Chunk chunk;
        size_t keep = static_cast<size_t>(n);
        // A reference, so the countdown is updated in place. With 100 armed, a read of 60 leaves
        // 40; a following read of 70 keeps 40 bytes, drops 30, marks the chunk and resets the
        // countdown to -1. With 0 armed, the next read is dropped whole and the cut follows.
        int64_t& after = cutAfter[direction == Direction::Upstream ? 0 : 1];
        if (after >= 0) {
            if (static_cast<int64_t>(keep) >= after) {
                keep = static_cast<size_t>(after);
                chunk.cutAfter = true;
                after = -1;
            } else {
                after -= static_cast<int64_t>(keep);
            }
        }
        if (direction == Direction::Downstream && cutMid >= 0 && !chunk.cutAfter) {
            // At least one byte of the read is lost, so the chunk is really broken: with cutMid
            // 100, a read of 40 passes on 39, and a read of 1 passes on none.
            keep = static_cast<size_t>(std::min<int64_t>(cutMid, static_cast<int64_t>(keep) - 1));
            chunk.cutAfter = true;
            cutMid = -1;
        }
        // Works on what the earlier faults left in keep. With 1000 left, 600 bytes up and then 500
        // down keep 400 of the second read and cut there.
        if (c.randomCutLeft >= 0 && !chunk.cutAfter) {
            if (static_cast<int64_t>(keep) >= c.randomCutLeft) {
                keep = static_cast<size_t>(c.randomCutLeft);
                chunk.cutAfter = true;
            } else {
                c.randomCutLeft -= static_cast<int64_t>(keep);
            }
        }
        chunk.bytes.assign(buffer, keep);
        chunk.releaseAtMs = now + delayMs;
        // Both totals grow by the kept bytes, not by n, since the dropped ones will never be sent.
        pipe.held += static_cast<int64_t>(keep);
        stats.held += static_cast<int64_t>(keep);
        pipe.queue.push_back(std::move(chunk));
    }

    // Passes on what is due; returns the time of the next thing to do (INT64_MAX: nothing).
    int64_t Deliver(Connection& c, Pipe& pipe, Direction direction, int64_t now) {
        // Checked before anything else, so a stall also holds back cuts waiting in the queue and
        // the end of stream.
        if (Stalled(now)) return stalledForever ? INT64_MAX : stallUntilMs;
        while (!pipe.queue.empty() && c.end == Connection::End::Open) {
            Chunk& chunk = pipe.queue.front();
            // Chunks go out in the order they were read. If the delay is lowered, newer chunks
            // still wait behind an older one with a later release time.
            if (chunk.releaseAtMs > now) return chunk.releaseAtMs;
            size_t want = chunk.bytes.size() - chunk.offset;
            if (bandwidth > 0) {
                // Refills by elapsed time and caps the result at a twentieth of a second's worth,
                // or one byte at least, so an idle line can't save up a large burst. At 10000
                // bytes per second, 10 ms add 100 bytes and the cap is 500.
                pipe.allowance = std::min<double>(
                    pipe.allowance + static_cast<double>(now - pipe.refilledAtMs) * bandwidth / 1000.0,
                    std::max<double>(static_cast<double>(bandwidth) / 20.0, 1.0));
                pipe.refilledAtMs = now;
                // Comes back after roughly the time one byte takes: 10 ms at 100 bytes per second,
                // and no less than 1 ms at high rates.
                if (pipe.allowance < 1.0) return now + std::max<int64_t>(1, 1000 / bandwidth);
                want = std::min(want, static_cast<size_t>(pipe.allowance));
            }
            if (want > 0) {
                ssize_t sent =
                    send(pipe.to, chunk.bytes.data() + chunk.offset, want, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent < 0) {
                    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                        pipe.writeBlocked = true;
                        return INT64_MAX;
                    }
                    End(c, Connection::End::Closed);
                    return INT64_MAX;
                }
                chunk.offset += static_cast<size_t>(sent);
                pipe.held -= sent;
                stats.held -= sent;
                (direction == Direction::Upstream ? stats.bytesUpstream : stats.bytesDownstream) += sent;
                if (bandwidth > 0) pipe.allowance -= static_cast<double>(sent);
                // A short send means the socket buffer is full, so wait for POLLOUT instead of
                // trying again.
                if (static_cast<size_t>(sent) < want) {
                    pipe.writeBlocked = true;
                    return INT64_MAX;
                }
            }
            // The allowance covered just part of the chunk. The next round finds no time elapsed
            // and returns the retry time once less than one byte is allowed.
            if (chunk.offset < chunk.bytes.size()) continue;
            bool cut = chunk.cutAfter;
            pipe.queue.pop_front();
            if (cut) {
                End(c, Connection::End::Cut);
                return INT64_MAX;
            }
        }
        if (pipe.queue.empty() && pipe.eof && !pipe.shutDown && c.end == Connection::End::Open) {
            // Closes the writing half alone, so the other direction can go on. Loop ends the
            // connection when both pipes have done this.
            shutdown(pipe.to, SHUT_WR);
            pipe.shutDown = true;
        }
        return INT64_MAX;
    }

    // Each pass delivers what is due, removes ended connections, then polls and reads. The mutex
    // is held except during poll, so setters get in while the loop sleeps and the rest of a pass
    // sees steady settings.
    void Loop() {
        std::unique_lock lock(mutex);
        std::vector<pollfd> fds;
        std::vector<std::pair<Connection*, int>> owners;  // per pollfd: connection and role
        while (!stopping) {
            int64_t now = NowMs();
            if (cutAllPending) {
                for (auto& c : connections) End(c, Connection::End::Cut);
                cutAllPending = false;
            }
            int64_t next = INT64_MAX;
            for (auto& c : connections) {
                if (c.end != Connection::End::Open) continue;
                next = std::min(next, Deliver(c, c.up, Direction::Upstream, now));
                next = std::min(next, Deliver(c, c.down, Direction::Downstream, now));
                // Both ends of stream were passed on, so nothing more can flow.
                if (c.end == Connection::End::Open && c.up.shutDown && c.down.shutDown)
                    End(c, Connection::End::Closed);
            }
            // Must come before the poll list is built, or closed descriptors, whose numbers the
            // system may reuse, would be polled.
            connections.remove_if([](const Connection& c) { return c.end != Connection::End::Open; });
            changed.notify_all();

            fds.clear();
            owners.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            owners.emplace_back(nullptr, 0);
            fds.push_back({listenFd, POLLIN, 0});
            owners.emplace_back(nullptr, 1);
            for (auto& c : connections) {
                short clientEvents = 0, serverEvents = 0;
                // The limit is tested before a read, so held can pass it by up to one ReadSize.
                if (!c.up.eof && c.up.held < HoldLimit) clientEvents |= POLLIN;
                if (!c.down.eof && c.down.held < HoldLimit) serverEvents |= POLLIN;
                // The client is the writing end of the down pipe, so its blocked writes wait on
                // the client's socket, and the other way round for up.
                if (c.down.writeBlocked) clientEvents |= POLLOUT;
                if (c.up.writeBlocked) serverEvents |= POLLOUT;
                c.up.writeBlocked = c.down.writeBlocked = false;
                fds.push_back({c.client, clientEvents, 0});
                owners.emplace_back(&c, 0);
                fds.push_back({c.server, serverEvents, 0});
                owners.emplace_back(&c, 1);
            }
            int timeout = -1;
            // next - now can be zero or negative when the work is already due; the clamp then
            // makes poll return at once. Longer waits are split at 60 seconds and worked out
            // again.
            if (next != INT64_MAX) timeout = static_cast<int>(std::clamp<int64_t>(next - now, 0, 60'000));
            lock.unlock();
            int ready = poll(fds.data(), fds.size(), timeout);
            lock.lock();
            // A timeout or an interrupted poll needs no event handling; the next pass delivers
            // what came due.
            if (ready <= 0) continue;
            now = NowMs();
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                // The pointers stay valid through this loop: ended entries are still in the list,
                // and a std::list doesn't move its elements when Accept adds one.
                auto [c, role] = owners[i];
                if (!c) {
                    if (role == 0) {
                        uint64_t count;
                        (void)!read(wakeFd, &count, sizeof(count));
                    } else {
                        Accept();
                    }
                    continue;
                }
                // The first socket's event may have ended the connection, whose second socket is
                // then closed too.
                if (c->end != Connection::End::Open) continue;
                // poll reports POLLHUP and POLLERR even when not asked for. Read handles them
                // while the stream is open; after its end they would make poll return at once
                // again and again, so the connection is ended.
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (role == 0 && !c->up.eof)
                        Read(*c, c->up, Direction::Upstream, now);
                    else if (role == 1 && !c->down.eof)
                        Read(*c, c->down, Direction::Downstream, now);
                    else if (fds[i].revents & (POLLHUP | POLLERR))
                        End(*c, Connection::End::Closed);  // that end is gone for good
                }
            }
        }
        // Connections still open at a stop count as closed, which brings open and held down before
        // waiters are notified.
        for (auto& c : connections) End(c, Connection::End::Closed);
        connections.clear();
        changed.notify_all();
    }
};

FaultProxy::FaultProxy(std::string targetHost, uint16_t targetPort) : impl_(std::make_unique<Impl>()) {
    impl_->targetHost = std::move(targetHost);
    impl_->targetPort = targetPort;
}

FaultProxy::~FaultProxy() {
    Stop();
}

bool FaultProxy::Start(std::string* error, uint16_t listenPort) {
    // Builds the message before the close calls, which could change errno, and leaves both
    // descriptors at -1 so Start can be tried again.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (impl_->listenFd >= 0) close(impl_->listenFd);
        if (impl_->wakeFd >= 0) close(impl_->wakeFd);
        impl_->listenFd = impl_->wakeFd = -1;
        return false;
    };
    // Already running: the call succeeds and listenPort is ignored.
    if (impl_->thread.joinable()) return true;
    impl_->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (impl_->listenFd < 0) return fail("socket");
    int one = 1;
    setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listenPort);
    if (bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return fail("bind");
    if (listen(impl_->listenFd, 64) != 0) return fail("listen");
    socklen_t length = sizeof(address);
    // With listenPort 0 the system chose the port at bind, so it is read back here for Port.
    getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    impl_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl_->wakeFd < 0) return fail("eventfd");
    // Has to be reset before the thread starts; after an earlier Stop it is still true and Loop
    // would leave at once.
    impl_->stopping = false;
    impl_->thread = std::thread([this] { impl_->Loop(); });
    return true;
}

void FaultProxy::Stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->Wake();
    // The lock is released by now, since the loop needs it to finish. The descriptors are closed
    // after the join because the loop polls them until then.
    impl_->thread.join();
    close(impl_->listenFd);
    close(impl_->wakeFd);
    impl_->listenFd = impl_->wakeFd = -1;
}

uint16_t FaultProxy::Port() const {
    return impl_->port;
}

// Each setter changes the settings under the lock and wakes the loop so they apply at once.
#define LUDO_PROXY_SET(body)                \
    {                                       \
        std::lock_guard lock(impl_->mutex); \
        body;                               \
    }                                       \
    impl_->Wake();

void FaultProxy::SetTarget(std::string host, uint16_t port) {
    LUDO_PROXY_SET(impl_->targetHost = std::move(host); impl_->targetPort = port)
}
void FaultProxy::SetDelayMs(int64_t ms) {
    LUDO_PROXY_SET(impl_->delayMs = std::max<int64_t>(ms, 0))
}
void FaultProxy::SetBandwidth(int64_t bytesPerSecond) {
    LUDO_PROXY_SET(impl_->bandwidth = std::max<int64_t>(bytesPerSecond, 0))
}
void FaultProxy::Stall(int64_t ms) {
    // A timed stall doesn't shorten an endless one: Stalled stays true until Resume clears both
    // settings.
    LUDO_PROXY_SET(if (ms < 0) impl_->stalledForever = true; else impl_->stallUntilMs = NowMs() + ms)
}
void FaultProxy::Resume() {
    LUDO_PROXY_SET(impl_->stalledForever = false; impl_->stallUntilMs = 0)
}
void FaultProxy::SetCutWithReset(bool reset) {
    LUDO_PROXY_SET(impl_->cutWithReset = reset)
}
void FaultProxy::CutAll() {
    LUDO_PROXY_SET(impl_->cutAllPending = true)
}
void FaultProxy::CutAfterBytes(Direction direction, int64_t bytes) {
    // Negative counts become 0, which still arms a cut; -1 is kept for "off".
    LUDO_PROXY_SET(impl_->cutAfter[direction == Direction::Upstream ? 0 : 1] = std::max<int64_t>(bytes, 0))
}
void FaultProxy::CutMidChunk(int64_t bytes) {
    LUDO_PROXY_SET(impl_->cutMid = std::max<int64_t>(bytes, 0))
}
void FaultProxy::CutRandomly(uint64_t seed, int64_t minBytes, int64_t maxBytes) {
    // Affects connections accepted from now on, since Accept draws the number.
    LUDO_PROXY_SET(impl_->random.seed(seed); impl_->randomMin = std::max<int64_t>(minBytes, 0);
                   impl_->randomMax = maxBytes; impl_->randomOn = maxBytes > 0)
}
void FaultProxy::SetRefuseNew(bool refuse) {
    LUDO_PROXY_SET(impl_->refuseNew = refuse)
}
void FaultProxy::ClearFaults() {
    LUDO_PROXY_SET(impl_->delayMs = 0; impl_->bandwidth = 0; impl_->stalledForever = false;
                   impl_->stallUntilMs = 0; impl_->cutAfter[0] = impl_->cutAfter[1] = -1; impl_->cutMid = -1;
                   impl_->randomOn = false; impl_->refuseNew = false)
}
#undef LUDO_PROXY_SET

FaultProxyStats FaultProxy::Stats() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

bool FaultProxy::WaitFor(const std::function<bool(const FaultProxyStats&)>& predicate,
                         int64_t timeoutMs) const {
    std::unique_lock lock(impl_->mutex);
    // The predicate runs with the mutex held, so it must not call methods of this proxy that lock
    // it, such as Stats. On a timeout the result is the predicate's last value.
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return predicate(impl_->stats); });
}

}  // namespace Kelmir::Tools
