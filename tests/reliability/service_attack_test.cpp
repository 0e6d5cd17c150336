// ludo-server under the attacks that once took it down, each stopping by itself within seconds:
// game sockets that ask for snapshots and read none, slow half-open connections past the
// descriptor limit, and code requests for endless numbers from one address. Throughout, a
// /health probe from another address keeps being answered and the service's memory stays
// bounded.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/raw_peer.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Growth allowed while under attack. The address sanitizer keeps freed memory in quarantine (up
// to 256 MiB) and adds its shadow, so a sanitized service is allowed that much more.
// The sanitized service also runs several times slower, so it gets longer to answer a probe.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t MemoryBoundKiB = 384 * 1024;
constexpr int AnswerWithinMs = 10000;
#else
constexpr int64_t MemoryBoundKiB = 64 * 1024;
constexpr int AnswerWithinMs = 3000;
#endif

// Asks GET /health from 127.0.0.2 (another address to the per-address cap) until stopped.
class HealthProbe {
public:
    explicit HealthProbe(uint16_t port)
        : thread_([this, port] {
              while (!stop_) {
                  ++asked_;
                  if (RawPeer::Get(port, "/health", "127.0.0.2", AnswerWithinMs) != 200) ++failed_;
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }
          }) {}
    ~HealthProbe() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Asked() const { return asked_; }
    int Failed() const { return failed_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> asked_{0}, failed_{0};
    std::thread thread_;
};

class ServiceAttack : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        options.botWaitMs = 0;  // rooms wait for people: nothing ends the sockets but the limits
        options.maxOpenFiles = 256;
        options.extraArgs = {"--header-timeout-ms", "1000", "--write-timeout-ms", "3000",
                             "--otp-per-address",   "20"};
    }
    void Start() {
        ASSERT_TRUE(server.Start(options)) << server.Error();
        baseKiB = server.ResidentKiB();
        ASSERT_GT(baseKiB, 0);
    }
    void NoteMemory() { peakKiB = std::max(peakKiB, server.ResidentKiB()); }
    void ExpectHealthy(HealthProbe& probe) {
        probe.Stop();
        EXPECT_GT(probe.Asked(), 3);
        EXPECT_EQ(probe.Failed(), 0) << "the service stopped answering during the attack";
        NoteMemory();
        EXPECT_LT(peakKiB - baseKiB, MemoryBoundKiB)
            << "resident memory grew by " << (peakKiB - baseKiB) << " KiB";
        EXPECT_TRUE(server.Running());
    }

    ServerOptions options;
    ServerProcess server;
    int64_t baseKiB = 0;
    int64_t peakKiB = 0;
};

// Twenty game sockets in a free battle ask for a full snapshot 40 times a second and read
// nothing: each is dropped once its queue or a write stalls, and its memory comes back.
TEST_F(ServiceAttack, SocketsThatReadNothingAreDropped) {
    Start();
    MatchPlayer owner(server.Port(), "9999999999");
    ASSERT_TRUE(owner.SignIn());
    std::vector<RawPeer> peers(20);
    for (auto& peer : peers) {
        ASSERT_TRUE(owner.StartGame(101));
        ASSERT_TRUE(peer.Connect(server.Port(), "127.0.0.1", 4096));
        ASSERT_TRUE(peer.UpgradeToWebSocket("/game"));
        json init = json::array({"Init",
                                 {{"user_id", std::to_string(owner.userId)},
                                  {"room_id", "0"},
                                  {"token", owner.gameToken},
                                  {"room_size", 2}}});
        ASSERT_TRUE(peer.SendText(init.dump()));
        auto joined = peer.ReadUntil("RoomUpdated", AnswerWithinMs);
        ASSERT_TRUE(joined) << "no room snapshot";
    }
    HealthProbe probe(server.Port());
    const std::string available = json::array({"Available", {{"updateId", -1}}}).dump();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    size_t dropped = 0;
    while (Clock::now() < deadline && dropped < peers.size()) {
        dropped = 0;
        for (auto& peer : peers) {
            if (!peer.Open() || peer.ClosedWithin(0) || !peer.SendText(available)) {
                peer.Close();
                ++dropped;
            }
        }
        NoteMemory();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(dropped, peers.size()) << "sockets that read nothing were kept";
    ExpectHealthy(probe);
}

// More slow half-open connections than the service has descriptors, from two addresses: what
// passes an address's cap is closed at once, the rest at the header time-out, and clients from
// elsewhere are served all along.
TEST_F(ServiceAttack, SlowHalfOpenConnectionsCannotStarveNewClients) {
    options.extraArgs.insert(options.extraArgs.end(), {"--max-connections-per-address", "64"});
    Start();
    HealthProbe probe(server.Port());
    std::vector<RawPeer> slow;
    for (int i = 0; i < 300; ++i) {
        RawPeer peer;
        if (!peer.Connect(server.Port(), i % 2 ? "127.0.0.1" : "127.0.0.3")) continue;
        peer.Send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        slow.push_back(std::move(peer));
    }
    EXPECT_GT(slow.size(), 256u) << "the attack did not reach the descriptor limit";
    size_t closed = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && closed < slow.size()) {
        closed = 0;
        for (auto& peer : slow) closed += peer.ClosedWithin(0) ? 1 : 0;
        NoteMemory();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(closed, slow.size()) << "half-open connections outlived the header time-out";
    slow.clear();
    EXPECT_EQ(LoopbackGet(server.Port(), "/health").status, 200);
    ExpectHealthy(probe);
}

// Codes for endless distinct numbers from one address: only the address's few are sent.
TEST_F(ServiceAttack, CodeRequestsFromOneAddressAreLimited) {
    Start();
    HealthProbe probe(server.Port());
    int sent = 0, limited = 0;
    for (int i = 0; i < 3000; ++i) {
        auto answer = LoopbackPost(server.Port(), "/api/v1/auth/login",
                                   json{{"mobile", std::to_string(8000000000LL + i)}}.dump());
        json envelope = json::parse(answer.body, nullptr, false);
        if (!envelope.is_object()) continue;
        if (envelope.value("success", false)) ++sent;
        if (envelope.value("err_code", "") == "OTP_RATE_LIMITED") ++limited;
        if (i % 500 == 0) NoteMemory();
    }
    EXPECT_EQ(sent, 20);
    EXPECT_EQ(limited, 3000 - 20);
    ExpectHealthy(probe);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
