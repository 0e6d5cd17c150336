// ludo-server on several threads, each room on a strand of its own: many paid matches at once
// play to their end, and the books audit clean afterwards (every balance equals its ledger, every
// fee taken once, every seat's prize paid once).
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "server/store/store.h"
#include "tests/reliability/books_audit.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int64_t FeePaise = 1000;
constexpr int64_t DepositPaise = 10000;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t PrizeOf(const MatchPlayer& player) {
    for (const auto& seat : player.gameOver.value("winner", nlohmann::json::array()))
        if (seat.value("userId", "") == std::to_string(player.userId))
            return std::llround(seat.value("winAmount", 0.0) * 100.0);
    return 0;
}

std::string Mobile(int i) {
    return "70000000" + std::to_string(10 + i);
}

TEST(ThreadedRooms, ManyPaidMatchesAtOncePlayToTheEndWithSoundBooks) {
    Engine::Log::SetConsole(false);
    constexpr int Players = 24;
    constexpr int MatchesEach = 2;
    ServerOptions options;
    options.memoryDatabase = false;
    // Long enough that many players meet one another, short enough that the rest get a bot.
    options.botWaitMs = 300;
    options.extraArgs = {"--threads", "4", "--bot-delay-ms", "1", "--start-delay-ms", "20"};
    options.dataDir =
        std::filesystem::temp_directory_path() / ("ludo-threaded-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataDir);
    const auto dbFile = options.dataDir / "ludo.db";
    std::filesystem::create_directories(options.dataDir);
    {
        // Players with a finished profile and money for the fees, as a deposit brings it: a
        // balance and its ledger row.
        std::string error;
        auto store = Store::Open(dbFile.string(), &error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < Players; ++i) {
            auto id = store->CreateUser(Mobile(i), "ACTIVE", NowMs());
            ASSERT_TRUE(id);
            ASSERT_TRUE(store->UpdateProfile(*id, "player" + std::to_string(i), "Player " + std::to_string(i),
                                             std::nullopt, std::nullopt, std::nullopt));
            ASSERT_TRUE(store->UpdateDevice(*id, "", "Maharashtra"));
            ASSERT_TRUE(store->Credit(*id, Bucket::Main, DepositPaise, "DEPOSIT",
                                      "test-deposit:" + std::to_string(*id), NowMs()));
        }
    }
    ServerProcess server;
    ASSERT_TRUE(server.Start(options)) << server.Error();
    std::vector<std::unique_ptr<MatchPlayer>> players;
    for (int i = 0; i < Players; ++i) {
        players.push_back(std::make_unique<MatchPlayer>(server.Port(), Mobile(i)));
        ASSERT_TRUE(players.back()->SignIn()) << "player " << i;
    }

    // The development seed's tournaments bring settled entries of their own.
    const Books before = AuditBooks(dbFile);
    std::vector<int64_t> won(Players, 0);
    std::vector<std::set<std::string>> rooms(Players);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < Players; ++i)
        threads.emplace_back([&, i] {
            MatchPlayer& p = *players[i];
            for (int m = 0; m < MatchesEach; ++m) {
                if (!p.StartGame(QuickPaidBattle) || !p.Join() || !p.PlayToEnd()) {
                    ++failures;
                    return;
                }
                won[i] += PrizeOf(p);
                rooms[i].insert(p.roomId);
                p.Disconnect();
            }
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0) << server.Output().substr(0, 4000);

    std::set<std::string> allRooms;
    for (int i = 0; i < Players; ++i) {
        EXPECT_EQ(players[i]->TotalPaise(), DepositPaise - MatchesEach * FeePaise + won[i]) << "player " << i;
        allRooms.insert(rooms[i].begin(), rooms[i].end());
    }
    EXPECT_LT(allRooms.size(), static_cast<size_t>(Players * MatchesEach)) << "nobody met another player";

    // GameOver goes out after the settlement: the books already hold every match.
    Books books = AuditBooks(dbFile);
    EXPECT_TRUE(books.balanced) << books.problems;
    EXPECT_EQ(books.openRedeemed, 0) << "a finished match kept a fee open";
    EXPECT_EQ(books.feesTaken - before.feesTaken, Players * MatchesEach * FeePaise);
    EXPECT_EQ(books.feesTaken, books.tokenFees) << "a fee was taken without its token, or twice";
    EXPECT_EQ(books.refunds, before.refunds) << "a played match refunded";
    EXPECT_EQ(books.refunds, books.refundsOwed);
    EXPECT_EQ(books.settledRooms - before.settledRooms, static_cast<int>(allRooms.size()));
    server.Stop();
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
