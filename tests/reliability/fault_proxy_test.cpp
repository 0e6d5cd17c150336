// The fault proxy between a plain TCP client and server on loopback: clean forwarding under
// delay and bandwidth limits, and every kind of cut and stall landing where it was asked to.
// Every blocking read has a receive time-out as its watchdog.
#include "tools/faultproxy/fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace Kelmir::Tools {
namespace {

constexpr int WatchdogMs = 10000;

void SetReceiveTimeout(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
}

// A listening socket on 127.0.0.1 with a port from the system.
struct Listener {
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(fd, 16);
        socklen_t n = sizeof(a);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        SetReceiveTimeout(fd, WatchdogMs);  // bounds accept as well
    }
    ~Listener() { close(fd); }
    int Accept() const {
        int c = accept(fd, nullptr, nullptr);
        if (c >= 0) SetReceiveTimeout(c, WatchdogMs);
        return c;
    }
    int fd = -1;
    uint16_t port = 0;
};

int Connect(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    SetReceiveTimeout(fd, WatchdogMs);
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

struct ReadResult {
    std::string bytes;
    bool ended = false;  // orderly end of stream
    int error = 0;       // errno of a failed read (EAGAIN: the watchdog fired)
};

// Reads until `limit` bytes arrived or the stream ended.
ReadResult Read(int fd, size_t limit = SIZE_MAX) {
    ReadResult r;
    char buffer[16384];
    while (r.bytes.size() < limit) {
        ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), limit - r.bytes.size()), 0);
        if (n == 0) {
            r.ended = true;
            break;
        }
        if (n < 0) {
            r.error = errno;
            break;
        }
        r.bytes.append(buffer, static_cast<size_t>(n));
    }
    return r;
}

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

struct ProxyTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(proxy.Start(&error)) << error;
    }
    // A client through the proxy and the server side of the same connection.
    std::pair<int, int> Open() {
        int client = Connect(proxy.Port());
        int server = target.Accept();
        EXPECT_GE(client, 0);
        EXPECT_GE(server, 0);
        return {client, server};
    }
    Listener target;
    FaultProxy proxy{"127.0.0.1", target.port};
};

struct LineCase {
    const char* name;
    int64_t delayMs;
    int64_t bandwidth;
    size_t bytes;
};

TEST_F(ProxyTest, ForwardsBothWaysIntactUnderDelayAndBandwidthLimits) {
    const LineCase cases[] = {
        {"clean", 0, 0, 1 << 20},
        {"delayed", 30, 0, 200'000},
        {"narrow", 0, 400'000, 120'000},
        {"delayed and narrow", 10, 400'000, 60'000},
    };
    for (const auto& line : cases) {
        SCOPED_TRACE(line.name);
        proxy.SetDelayMs(line.delayMs);
        proxy.SetBandwidth(line.bandwidth);
        auto [client, server] = Open();
        const std::string payload = Pattern(line.bytes);
        // The server echoes; the client writes from a second thread so neither side blocks the other.
        std::thread echo([server = server, &line] {
            auto got = Read(server, line.bytes);
            SendAll(server, got.bytes);
        });
        std::thread writer([client = client, &payload] { SendAll(client, payload); });
        auto back = Read(client, payload.size());
        writer.join();
        echo.join();
        EXPECT_EQ(back.bytes.size(), payload.size());
        EXPECT_TRUE(back.bytes == payload);
        close(client);
        close(server);
    }
    proxy.ClearFaults();
    EXPECT_TRUE(proxy.WaitFor([](const FaultProxyStats& s) { return s.open == 0; }, WatchdogMs));
    EXPECT_EQ(proxy.Stats().cut, 0);
}

TEST_F(ProxyTest, CutAllEndsEveryOpenConnectionAndLetsNewOnesThrough) {
    auto [c1, s1] = Open();
    auto [c2, s2] = Open();
    proxy.CutAll();
    EXPECT_TRUE(Read(c1).ended);
    EXPECT_TRUE(Read(c2).ended);
    EXPECT_TRUE(Read(s1).ended);
    EXPECT_EQ(proxy.Stats().cut, 2);
    auto [c3, s3] = Open();
    SendAll(c3, "still works");
    EXPECT_EQ(Read(s3, 11).bytes, "still works");
    for (int fd : {c1, s1, c2, s2, c3, s3}) close(fd);
}

TEST_F(ProxyTest, CutAfterBytesStopsTheStreamExactlyThere) {
    for (Direction direction : {Direction::Upstream, Direction::Downstream}) {
        auto [client, server] = Open();
        const bool up = direction == Direction::Upstream;
        proxy.CutAfterBytes(direction, 1500);
        // Sent in two writes so the cut falls inside the second chunk, not at a chunk boundary.
        SendAll(up ? client : server, Pattern(1000));
        SendAll(up ? client : server, Pattern(1000));
        auto got = Read(up ? server : client);
        EXPECT_TRUE(got.ended);
        EXPECT_EQ(got.bytes.size(), 1500u);
        EXPECT_TRUE(Read(up ? client : server).ended);
        close(client);
        close(server);
    }
}

TEST_F(ProxyTest, CutMidChunkDeliversOnlyTheHeadOfTheNextServerChunk) {
    auto [client, server] = Open();
    SendAll(server, "whole");  // before the fault: passes untouched
    EXPECT_EQ(Read(client, 5).bytes, "whole");
    proxy.CutMidChunk(4);
    SendAll(server, std::string("\x81\x7e\x01\x00") + Pattern(256));  // a WebSocket text frame header + body
    auto got = Read(client);
    EXPECT_TRUE(got.ended);
    EXPECT_EQ(got.bytes.size(), 4u);
    close(client);
    close(server);
}

TEST_F(ProxyTest, StallHoldsBytesUntilResumed) {
    auto [client, server] = Open();
    proxy.Stall();
    SendAll(client, Pattern(3000));
    ASSERT_TRUE(proxy.WaitFor([](const FaultProxyStats& s) { return s.held == 3000; }, WatchdogMs));
    char probe;
    EXPECT_EQ(recv(server, &probe, 1, MSG_DONTWAIT), -1);  // nothing passed while stalled
    proxy.Resume();
    EXPECT_EQ(Read(server, 3000).bytes, Pattern(3000));
    close(client);
    close(server);
}

TEST_F(ProxyTest, ResetCutsAreSeenAsResets) {
    proxy.SetCutWithReset(true);
    auto [client, server] = Open();
    proxy.CutAll();
    auto got = Read(client);
    EXPECT_FALSE(got.ended);
    EXPECT_EQ(got.error, ECONNRESET);
    close(client);
    close(server);
}

TEST_F(ProxyTest, NothingBehindTheProxyOrRefusingClosesNewConnectionsAtOnce) {
    proxy.SetRefuseNew(true);
    int client = Connect(proxy.Port());
    EXPECT_TRUE(Read(client).ended);
    close(client);
    proxy.SetRefuseNew(false);
    {
        Listener gone;
        proxy.SetTarget("127.0.0.1", gone.port);
    }  // closed: connections to it are refused
    client = Connect(proxy.Port());
    EXPECT_TRUE(Read(client).ended);
    close(client);
    EXPECT_EQ(proxy.Stats().refused, 2);
    // Pointed at a live server again (a restarted service), the line works.
    proxy.SetTarget("127.0.0.1", target.port);
    auto [c, s] = Open();
    SendAll(c, "back");
    EXPECT_EQ(Read(s, 4).bytes, "back");
    close(c);
    close(s);
}

TEST_F(ProxyTest, RandomCutsFallInsideTheDrawnRangeAndRepeatWithTheSeed) {
    auto cutPoints = [&](uint64_t seed) {
        proxy.CutRandomly(seed, 100, 5000);
        std::vector<size_t> points;
        for (int i = 0; i < 5; ++i) {
            auto [client, server] = Open();
            SendAll(client, Pattern(10000));
            auto got = Read(server);
            EXPECT_TRUE(got.ended);
            EXPECT_GE(got.bytes.size(), 100u);
            EXPECT_LE(got.bytes.size(), 5000u);
            points.push_back(got.bytes.size());
            close(client);
            close(server);
        }
        return points;
    };
    EXPECT_EQ(cutPoints(42), cutPoints(42));
}

}  // namespace
}  // namespace Kelmir::Tools
