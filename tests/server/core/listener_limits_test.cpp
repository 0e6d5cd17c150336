// The listener's limits against peers that hold connections open, trickle headers or read nothing
// back: caps per address and in total, the header time-out, the bound on what is queued for a
// socket and the write time-out, IPv4 callers of a dual-stack listener, and the caller a trusted
// proxy names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "server/net/http_listener.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/raw_peer.h"

namespace Kelmir::Server::Testing {
namespace {

// "send N BYTES": N frames of BYTES bytes back to the peer at once.
class PushEndpoint : public WsEndpoint {
public:
    void OnOpen(const std::shared_ptr<WsConnection>&) override { ++opened; }
    void OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) override {
        int count = 0, bytes = 0;
        if (std::sscanf(std::string(text).c_str(), "send %d %d", &count, &bytes) != 2) return;
        for (int i = 0; i < count; ++i) connection->Send(std::string(static_cast<size_t>(bytes), 'x'));
    }
    void OnClose(const std::shared_ptr<WsConnection>&) override { ++closed; }
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
};

class ListenerLimits : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void Start() {
        listener = std::make_unique<HttpListener>(config);
        listener->SetHandler([](const HttpRequest& request) {
            return HttpResponse{200, "text/plain",
                                request.remoteAddress + (request.fromLoopback ? " loopback" : " remote")};
        });
        listener->AddEndpoint("/push", endpoint);
        std::string error;
        ASSERT_TRUE(listener->Start(&error)) << error;
        listener->RunInBackground();
    }
    void TearDown() override {
        if (listener) listener->Stop();
    }
    // The listener counts connections on its own thread; wait until it has seen them.
    bool OpenReaches(int count) {
        for (int i = 0; i < 300 && listener->OpenConnections() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return listener->OpenConnections() == count;
    }

    ListenerConfig config;
    PushEndpoint endpoint;
    std::unique_ptr<HttpListener> listener;
};

TEST_F(ListenerLimits, ConnectionsAreCappedPerAddressAndInTotal) {
    config.maxConnectionsPerAddress = 3;
    config.maxConnections = 5;
    Start();
    const uint16_t port = listener->Port();
    std::vector<RawPeer> held(3);
    for (auto& peer : held) ASSERT_TRUE(peer.Connect(port, "127.0.0.1"));
    ASSERT_TRUE(OpenReaches(3));
    RawPeer extra;
    ASSERT_TRUE(extra.Connect(port, "127.0.0.1"));
    EXPECT_TRUE(extra.ClosedWithin(2000)) << "a fourth connection from one address was kept";
    EXPECT_EQ(RawPeer::Get(port, "/", "127.0.0.2"), 200) << "another address is still served";

    std::vector<RawPeer> others(2);
    for (auto& peer : others) ASSERT_TRUE(peer.Connect(port, "127.0.0.3"));
    ASSERT_TRUE(OpenReaches(5));
    RawPeer overTotal;
    ASSERT_TRUE(overTotal.Connect(port, "127.0.0.4"));
    EXPECT_TRUE(overTotal.ClosedWithin(2000)) << "the total cap was passed";

    held.clear();  // closing gives the places back
    ASSERT_TRUE(OpenReaches(2));
    EXPECT_EQ(RawPeer::Get(port, "/", "127.0.0.1"), 200);
}

TEST_F(ListenerLimits, TrickledHeaderIsCutAtTheHeaderTimeout) {
    config.headerTimeoutMs = 300;
    config.httpIdleMs = 60'000;
    Start();
    RawPeer slow;
    ASSERT_TRUE(slow.Connect(listener->Port()));
    ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    bool closed = false;
    for (int i = 0; i < 40 && !closed; ++i) {  // a header line every 100 ms, never the end
        closed = slow.ClosedWithin(100);
        if (!closed) slow.Send("X-Slow: " + std::to_string(i) + "\r\n");
    }
    EXPECT_TRUE(closed) << "a trickled header held its connection";
    EXPECT_TRUE(OpenReaches(0));
}

TEST_F(ListenerLimits, SocketThatReadsNothingIsDroppedAtTheQueueBound) {
    config.maxQueuedBytes = 64 * 1024;
    config.writeTimeoutMs = 60'000;  // only the queue bound may end it
    Start();
    RawPeer reader;
    ASSERT_TRUE(reader.Connect(listener->Port(), "127.0.0.1", 4096));
    ASSERT_TRUE(reader.UpgradeToWebSocket("/push"));
    ASSERT_TRUE(reader.SendText("send 400 16384"));  // 6.4 MB the peer never reads
    EXPECT_TRUE(reader.ClosedWithin(10'000));
    EXPECT_TRUE(OpenReaches(0));
    EXPECT_EQ(endpoint.closed.load(), 1);
}

TEST_F(ListenerLimits, StalledWriteIsDroppedAtTheWriteTimeout) {
    config.maxQueuedBytes = 64 * 1024 * 1024;
    config.writeTimeoutMs = 500;
    Start();
    RawPeer reader;
    ASSERT_TRUE(reader.Connect(listener->Port(), "127.0.0.1", 4096));
    ASSERT_TRUE(reader.UpgradeToWebSocket("/push"));
    ASSERT_TRUE(reader.SendText("send 64 1048576"));  // more than the socket buffers hold
    EXPECT_TRUE(reader.ClosedWithin(15'000));
    EXPECT_TRUE(OpenReaches(0));
    EXPECT_EQ(endpoint.closed.load(), 1);
}

// With the descriptor table full, a waiting connection is taken with the reserve descriptor and
// closed, instead of being offered to a failing accept again and again; once descriptors are free
// the listener serves as before.
TEST_F(ListenerLimits, FullDescriptorTableShedsWaitingConnections) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens descriptors of its own to check memory (a pipe for every
    // pointer it probes): with the table full it takes valid objects for bad ones.
    GTEST_SKIP() << "a full descriptor table starves the sanitizer runtime";
#endif
    Start();
    std::vector<RawPeer> peers(4);
    for (auto& peer : peers) ASSERT_TRUE(peer.Bind());  // their descriptors exist before the limit
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
    std::vector<int> fillers;  // every free number below the highest taken, so none is left
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        if (fd > highest) {
            ::close(fd);
            break;
        }
        fillers.push_back(fd);
    }
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest + 2);  // room for one accepted connection
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool shed = true;
    for (auto& peer : peers) shed = peer.ConnectBound(listener->Port()) && shed;
    int closed = 0;
    for (auto& peer : peers) closed += peer.ClosedWithin(2000) ? 1 : 0;
    ::setrlimit(RLIMIT_NOFILE, &saved);
    for (int fd : fillers) ::close(fd);
    EXPECT_TRUE(shed);
    EXPECT_GE(closed, 2) << "connections waiting on a full table were left hanging";
    peers.clear();
    EXPECT_EQ(RawPeer::Get(listener->Port(), "/"), 200);
}

// A dual-stack listener (--host ::) sees an IPv4 caller as ::ffff:127.0.0.1; it is still
// 127.0.0.1 and local. The mapped loopback address gives the same view without listening beyond
// this machine.
TEST_F(ListenerLimits, MappedIpv4LoopbackIsLoopback) {
    config.host = "::ffff:127.0.0.1";
    listener = std::make_unique<HttpListener>(config);
    listener->SetHandler([](const HttpRequest& request) {
        return HttpResponse{200, "text/plain",
                            request.remoteAddress + (request.fromLoopback ? " loopback" : " remote")};
    });
    std::string error;
    if (!listener->Start(&error)) GTEST_SKIP() << "no IPv6 here: " << error;
    listener->RunInBackground();
    auto answer = LoopbackGet(listener->Port(), "/");
    if (answer.status == 0) GTEST_SKIP() << "the IPv6 socket does not take IPv4 callers here";
    EXPECT_EQ(answer.body, "127.0.0.1 loopback");
}

}  // namespace
}  // namespace Kelmir::Server::Testing

namespace Kelmir::Server::Testing {
namespace {

// The caller the handler saw, asked from `source` with an X-Forwarded-For header.
std::string CallerSeen(uint16_t port, const std::string& source, const std::string& forwardedFor) {
    RawPeer peer;
    if (!peer.Connect(port, source)) return "no connection";
    peer.Send("GET / HTTP/1.1\r\nHost: ludo\r\nX-Forwarded-For: " + forwardedFor +
              "\r\nConnection: close\r\n\r\n");
    auto answer = peer.ReadUntil("]", 3000);  // the body is "[address]"
    if (!answer) return "no answer";
    auto open = answer->rfind('[');
    return answer->substr(open + 1, answer->size() - open - 2);
}

TEST(TrustedProxy, OnlyATrustedProxyNamesTheCaller) {
    Engine::Log::SetConsole(false);
    ListenerConfig config;
    config.trustedProxies = {"127.0.0.1"};
    config.maxConnectionsPerAddress = 2;
    HttpListener listener(config);
    listener.SetHandler([](const HttpRequest& request) {
        return HttpResponse{200, "text/plain", "[" + request.remoteAddress + "]"};
    });
    std::string error;
    ASSERT_TRUE(listener.Start(&error)) << error;
    listener.RunInBackground();
    const uint16_t port = listener.Port();
    struct Case {
        std::string source, forwardedFor, seen;
    } cases[] = {
        // The proxy's own entry is the last one; whatever the player wrote before it is ignored.
        {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "6.6.6.6, 203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "2001:db8::1", "2001:db8::1"},
        {"127.0.0.1", "not an address", "127.0.0.1"},
        // Anyone else naming an address is not believed.
        {"127.0.0.2", "203.0.113.9", "127.0.0.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallerSeen(port, c.source, c.forwardedFor), c.seen) << c.source << " / " << c.forwardedFor;

    // The proxy carries many players' connections: the per-address cap does not hold it, while it
    // still holds anyone else.
    std::vector<RawPeer> held(4);
    for (auto& peer : held) ASSERT_TRUE(peer.Connect(port, "127.0.0.1"));
    for (int i = 0; i < 300 && listener.OpenConnections() != 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(listener.OpenConnections(), 4);
    for (auto& peer : held) EXPECT_FALSE(peer.ClosedWithin(100));
    std::vector<RawPeer> other(3);
    for (auto& peer : other) ASSERT_TRUE(peer.Connect(port, "127.0.0.2"));
    EXPECT_TRUE(other[2].ClosedWithin(2000)) << "a third connection from one player's address was kept";
    listener.Stop();
}

}  // namespace
}  // namespace Kelmir::Server::Testing
