// Whole matches against a bot through the fault proxy: the line is cut, stalled, slowed and broken
// mid-frame, and the service is killed and restarted, while a player keeps coming back with its
// room id. Every match reaches its result, or is voided with the fee back.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/server_process.h"
#include "tools/faultproxy/fault_proxy.h"

namespace Kelmir::Server::Testing {
namespace {

using Tools::FaultProxy;

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int64_t FeePaise = 1000;

struct ProxyMatch : ::testing::Test {
    void SetUp() override {
        Engine::Log::SetConsole(false);
        options.botWaitMs = 50;
        options.extraArgs = {"--bot-delay-ms", "5", "--start-delay-ms", "50", "--dice-seed", "5"};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        proxy = std::make_unique<FaultProxy>("127.0.0.1", server.Port());
        std::string error;
        ASSERT_TRUE(proxy->Start(&error)) << error;
    }

    // Plays to the result, breaking the line with `fault` whenever the player has read one of the
    // frame counts in `at`; after each break the player rejoins with the room it knows ("0" if none).
    int PlayThroughFaults(MatchPlayer& player, const std::vector<int>& at,
                          const std::function<void()>& fault) {
        int reconnects = 0;
        size_t next = 0;
        for (int guard = 0; guard < 20000 && !player.over; ++guard) {
            if (next < at.size() && player.frames >= at[next]) {
                fault();
                ++next;
            }
            if (!player.Step().empty()) continue;
            if (!player.lastError.is_null()) break;  // refused: nothing to come back to
            EXPECT_TRUE(player.Join(player.roomId.empty() ? "0" : player.roomId));
            ++reconnects;
            if (reconnects > 20) break;
        }
        return reconnects;
    }

    ServerOptions options;
    ServerProcess server;
    std::unique_ptr<FaultProxy> proxy;
};

TEST_F(ProxyMatch, CutThreeTimesTheMatchStillReachesItsResult) {
    const struct {
        const char* what;
        std::function<void(FaultProxy&)> fault;
    } kinds[] = {
        {"cut", [](FaultProxy& p) { p.CutAll(); }},
        {"reset",
         [](FaultProxy& p) {
             p.SetCutWithReset(true);
             p.CutAll();
         }},
        {"frame cut in the middle", [](FaultProxy& p) { p.CutMidChunk(3); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        proxy->ClearFaults();
        proxy->SetDelayMs(5);  // a line with some latency throughout
        MatchPlayer player(proxy->Port(), "9999999999");
        ASSERT_TRUE(player.SignIn());
        const int64_t before = player.TotalPaise();
        ASSERT_TRUE(player.StartGame(QuickPaidBattle));
        ASSERT_TRUE(player.Join());
        const auto cutsBefore = proxy->Stats().cut;
        // The first break comes right after the token was accepted, before the room snapshot.
        int reconnects = PlayThroughFaults(player, {1, 25, 60}, [&] { kind.fault(*proxy); });
        EXPECT_TRUE(player.over) << "no result; last error " << player.lastError.dump();
        EXPECT_GE(reconnects, 3);
        EXPECT_GE(proxy->Stats().cut - cutsBefore, 3);
        EXPECT_EQ(
            player.TotalPaise(), before - FeePaise + [&] {
                for (const auto& seat : player.gameOver.value("winner", nlohmann::json::array()))
                    if (seat.value("userId", "") == std::to_string(player.userId))
                        return static_cast<int64_t>(seat.value("winAmount", 0.0) * 100.0 + 0.5);
                return int64_t{0};
            }());
        player.Disconnect();
        EXPECT_EQ(player.LeakedInto(server.Output()), "") << "a credential reached the service's log";
    }
}

TEST_F(ProxyMatch, StalledAndNarrowLineOnlySlowsTheMatch) {
    proxy->SetBandwidth(20'000);
    MatchPlayer player(proxy->Port(), "9999999998");
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(player.StartGame(QuickPaidBattle));
    ASSERT_TRUE(player.Join());
    // A stall shorter than a turn: the frames wait in the proxy and arrive together.
    int reconnects = PlayThroughFaults(player, {10, 30}, [&] { proxy->Stall(300); });
    EXPECT_TRUE(player.over);
    EXPECT_EQ(reconnects, 0);
}

TEST_F(ProxyMatch, ServiceKilledMidMatchVoidsItAndThePlayerCanPlayAgain) {
    options.memoryDatabase = false;
    options.dataDir =
        std::filesystem::temp_directory_path() / ("ludo-proxy-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataDir);
    ServerProcess durable;
    ASSERT_TRUE(durable.Start(options)) << durable.Error();
    proxy->SetTarget("127.0.0.1", durable.Port());

    MatchPlayer player(proxy->Port(), "9999999999");
    ASSERT_TRUE(player.SignIn());
    const int64_t before = player.TotalPaise();
    ASSERT_TRUE(player.StartGame(QuickPaidBattle));
    ASSERT_TRUE(player.Join());
    while (player.frames < 20 && !player.over) ASSERT_FALSE(player.Step().empty());
    ASSERT_FALSE(player.over);

    durable.Kill();
    // Frames already on their way still arrive; then the line ends with the service.
    int late = 0;
    while (!player.Step().empty()) ASSERT_LT(++late, 200);
    ServerProcess restarted;
    ASSERT_TRUE(restarted.Start(options)) << restarted.Error();
    proxy->SetTarget("127.0.0.1", restarted.Port());  // the client keeps its address

    ASSERT_TRUE(player.Join(player.roomId));
    EXPECT_EQ(player.Step(), "Error");  // the match is gone: a clear refusal, not silence
    EXPECT_EQ(player.Step(), "");
    EXPECT_EQ(player.TotalPaise(), before) << "the voided match kept the fee";

    ASSERT_TRUE(player.StartGame(QuickPaidBattle));
    ASSERT_TRUE(player.Join());
    EXPECT_TRUE(player.PlayToEnd());
    for (const ServerProcess* run : {&durable, &restarted})
        EXPECT_EQ(player.LeakedInto(run->Output()), "") << "a credential reached the service's log";
    restarted.Stop();
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
