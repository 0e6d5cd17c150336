// ludo-server killed with SIGKILL at chosen moments of a paid match and started again on the
// same database: every balance still equals its ledger, a fee is never taken twice, unfinished
// matches are void with their fees back exactly once, and finished ones keep their prizes.
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/store/store.h"
#include "tests/reliability/books_audit.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

// The service's clock: wall-clock milliseconds.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int MovePaidBattle = 302;   // move mode, two seats, ₹10
constexpr int64_t FeePaise = 1000;

Books Audit(const std::filesystem::path& dbFile) {
    return AuditBooks(dbFile);
}

// afterRestart: a started service has voided whatever was left unfinished.
void ExpectSound(const Books& books, bool afterRestart = true) {
    EXPECT_TRUE(books.balanced) << books.problems;
    if (afterRestart) {
        EXPECT_EQ(books.openRedeemed, 0) << "an unfinished match kept its fees";
    }
    EXPECT_EQ(books.feesTaken, books.tokenFees) << "a fee was taken without its token, or twice";
    EXPECT_EQ(books.refunds, books.refundsOwed) << "a refund was missed or paid twice";
}

// What the player's "GameOver" says it won, in paise.
int64_t PrizeOf(const MatchPlayer& player) {
    for (const auto& seat : player.gameOver.value("winner", nlohmann::json::array()))
        if (seat.value("userId", "") == std::to_string(player.userId))
            return std::llround(seat.value("winAmount", 0.0) * 100.0);
    return 0;
}

class CrashRestart : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        options.memoryDatabase = false;
        options.botWaitMs = 50;
        options.extraArgs = {"--bot-delay-ms", "5", "--start-delay-ms", "50", "--dice-seed", "11"};
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("ludo-crash-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.dataDir);
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(options.dataDir);
    }
    void Restart() {
        if (server) server->Kill();
        server = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server->Start(options)) << server->Error();
        for (auto* p : players) p->SetPort(server->Port());
    }
    std::filesystem::path DbFile() const { return options.dataDir / "ludo.db"; }

    ServerOptions options;
    std::unique_ptr<ServerProcess> server;
    std::vector<MatchPlayer*> players;
};

// Kill points, as frames the first player has read: in the waiting room, right after the match
// started, early and deep into play. How long a match lasts is up to the dice; one that ends
// before its kill point is settled as usual and the kill point is tried on a new match.
TEST_F(CrashRestart, KilledMidMatchVoidsItAndRefundsEachFeeOnce) {
    Restart();
    MatchPlayer a(server->Port(), "9999999999");
    MatchPlayer b(server->Port(), "9999999998");
    players = {&a, &b};
    ASSERT_TRUE(a.SignIn());
    ASSERT_TRUE(b.SignIn());
    int round = 0;
    for (int killAfter : {1, 3, 12, 40, 90}) {
        SCOPED_TRACE("kill after frame " + std::to_string(killAfter));
        for (int match = 0;; ++match) {
            ASSERT_LT(match, 5) << "every match ended before the kill point";
            const int64_t beforeA = a.TotalPaise(), beforeB = b.TotalPaise();
            a.frames = 0;  // the kill point counts this match's frames only
            ASSERT_TRUE(a.StartGame(QuickPaidBattle));
            ASSERT_TRUE(b.StartGame(MovePaidBattle));
            EXPECT_EQ(a.TotalPaise(), beforeA) << "the start data only quotes the fee";
            ASSERT_TRUE(a.Join());
            ASSERT_TRUE(b.Join());
            std::thread other([&b] { b.PlayToEnd(); });  // plays until the kill cuts it off
            // The kill comes where the match cannot end first: still waiting to start, or on a
            // turn of a's own that a leaves unanswered (an answered move could be the winning
            // one, settled by the service before the kill lands).
            while (!a.over) {
                const bool killPoint = a.frames + 1 >= killAfter;
                if (a.Step(10000, !killPoint).empty()) break;
                if (killPoint && (a.roomState != 2 || a.myTurn)) break;
            }
            if (a.over) {
                other.join();
                a.Disconnect();
                b.Disconnect();
                EXPECT_EQ(a.TotalPaise(), beforeA - FeePaise + PrizeOf(a)) << "a finished match is settled";
                continue;
            }
            server->Kill();
            other.join();
            a.Disconnect();
            ExpectSound(Audit(DbFile()), false);  // what the crash left: unfinished, but never unbalanced
            Restart();
            ++round;

            Books books = Audit(DbFile());
            ExpectSound(books);
            EXPECT_EQ(a.TotalPaise(), beforeA) << "fee of the voided match not back";
            // The other match may have finished before the kill (then it is settled, not voided).
            // Otherwise its fee is back, or its "Init" never reached the service and nothing was
            // taken.
            if (b.over)
                EXPECT_EQ(b.TotalPaise(), beforeB - FeePaise + PrizeOf(b));
            else
                EXPECT_EQ(b.TotalPaise(), beforeB);

            // The voided room cannot be rejoined, and the spent token does not buy a second seat.
            const std::string room = a.roomId;
            ASSERT_TRUE(a.Join(room.empty() ? "0" : room));
            EXPECT_EQ(a.Step(), "Error");
            EXPECT_FALSE(a.lastError.is_null());
            if (!room.empty()) {
                EXPECT_EQ(a.lastError.value("error", ""), "MATCH_VOIDED") << a.lastError.dump();
            }
            EXPECT_EQ(a.Step(), "") << "the refused socket stays open";
            ASSERT_TRUE(a.Join("0"));
            EXPECT_EQ(a.Step(), "Error");
            EXPECT_EQ(a.TotalPaise(), beforeA);
            break;
        }
    }
    EXPECT_EQ(round, 5);
}

TEST_F(CrashRestart, KilledAfterTheResultKeepsPrizesAndRefundsNothing) {
    Restart();
    MatchPlayer a(server->Port(), "9999999999");
    players = {&a};
    ASSERT_TRUE(a.SignIn());
    const int64_t before = a.TotalPaise();
    ASSERT_TRUE(a.StartGame(QuickPaidBattle));
    ASSERT_TRUE(a.Join());
    ASSERT_TRUE(a.PlayToEnd());
    // The result is settled before "GameOver" goes out; the kill comes right after it.
    server->Kill();
    a.Disconnect();
    Restart();
    Books books = Audit(DbFile());
    ExpectSound(books);
    EXPECT_EQ(books.settledRooms, 1);
    EXPECT_EQ(books.refunds, 0);
    EXPECT_EQ(a.TotalPaise(), before - FeePaise + PrizeOf(a));
}

// One user holds two seats of one battle in two waiting rooms and leaves the first before it
// fills: that room's fee comes back, the second seat stays paid for, wins its match and is paid
// its prize; a restart afterwards gives nothing more back.
TEST_F(CrashRestart, TwoRoomsOfOneUserEachSettleTheirOwnEntry) {
    constexpr int Battle = 104;  // two seats, 50 rupees, 85 to the winner
    constexpr int64_t Fee = 5000;
    options.botWaitMs = 0;  // no bots: the rooms wait for people
    Restart();
    MatchPlayer first(server->Port(), "9999999999");
    ASSERT_TRUE(first.SignIn());
    MatchPlayer second(server->Port(), "9999999999");
    second.sessionToken = first.sessionToken;
    second.userId = first.userId;
    MatchPlayer opponent(server->Port(), "9999999998");
    ASSERT_TRUE(opponent.SignIn());
    players = {&first, &second, &opponent};
    const int64_t before = first.TotalPaise();

    auto seated = [](MatchPlayer& p) {
        for (int i = 0; i < 20 && p.roomId.empty(); ++i)
            if (p.Step().empty()) break;
        return !p.roomId.empty();
    };
    ASSERT_TRUE(first.StartGame(Battle));
    ASSERT_TRUE(second.StartGame(Battle));
    ASSERT_TRUE(first.Join());
    ASSERT_TRUE(seated(first));
    ASSERT_TRUE(second.Join());
    ASSERT_TRUE(seated(second));
    ASSERT_NE(first.roomId, second.roomId);
    EXPECT_EQ(first.TotalPaise(), before - 2 * Fee);

    ASSERT_TRUE(first.socket.Emit("LeaveGame", nlohmann::json::object()));
    int64_t total = -1;
    for (int i = 0; i < 100 && total != before - Fee; ++i) total = first.TotalPaise();
    ASSERT_EQ(total, before - Fee) << "the first room's fee did not come back";
    first.Disconnect();

    ASSERT_TRUE(opponent.StartGame(Battle));
    ASSERT_TRUE(opponent.Join());
    ASSERT_TRUE(seated(opponent));
    ASSERT_EQ(opponent.roomId, second.roomId);
    for (int i = 0; i < 50 && opponent.roomState != 2; ++i)
        if (opponent.Step().empty()) break;
    ASSERT_EQ(opponent.roomState, 2) << "the match did not start";
    ASSERT_TRUE(opponent.socket.Emit("LeaveGame", nlohmann::json::object()));
    ASSERT_TRUE(second.PlayToEnd());
    const int64_t prize = PrizeOf(second);
    EXPECT_EQ(prize, 8500) << second.gameOver.dump();
    EXPECT_EQ(second.TotalPaise(), before - Fee + prize);
    second.Disconnect();
    opponent.Disconnect();

    Books books = Audit(DbFile());
    ExpectSound(books);
    EXPECT_EQ(books.settledRooms, 1);
    EXPECT_EQ(books.refunds, Fee);
    {
        std::string error;
        auto store = Store::Open(DbFile().string(), &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->LedgerSum(first.userId, Bucket::Win), prize) << "no winnings row";
    }
    Restart();
    ExpectSound(Audit(DbFile()));
    EXPECT_EQ(Audit(DbFile()).refunds, Fee) << "a restart refunded a settled entry";
    EXPECT_EQ(first.TotalPaise(), before - Fee + prize);
}

// Two services on one database file each hand out start data for one account from its own
// thread, and every token is then redeemed at once over two connections to the file: the
// account runs dry exactly, never below zero.
TEST_F(CrashRestart, TwoServicesOnOneDatabaseNeverSpendMoreThanTheBalance) {
    Restart();
    ServerProcess second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    MatchPlayer viaFirst(server->Port(), "9999999999");
    ASSERT_TRUE(viaFirst.SignIn());
    MatchPlayer viaSecond(second.Port(), "9999999999");
    viaSecond.sessionToken = viaFirst.sessionToken;  // the same session, valid on both
    viaSecond.userId = viaFirst.userId;
    const int64_t before = viaFirst.TotalPaise();
    const int64_t entries = before / FeePaise / 2 + 3;  // together, more than the balance pays for
    std::vector<std::string> firstTokens, secondTokens;
    auto fetch = [entries](MatchPlayer& player, std::vector<std::string>& tokens) {
        for (int64_t n = 0; n < entries; ++n)
            if (player.StartGame(QuickPaidBattle)) tokens.push_back(player.gameToken);
    };
    std::thread one(fetch, std::ref(viaFirst), std::ref(firstTokens));
    std::thread two(fetch, std::ref(viaSecond), std::ref(secondTokens));
    one.join();
    two.join();
    EXPECT_EQ(viaFirst.TotalPaise(), before) << "start data took money";
    std::vector<std::string> tokens = firstTokens;
    tokens.insert(tokens.end(), secondTokens.begin(), secondTokens.end());
    ASSERT_EQ(static_cast<int64_t>(tokens.size()), 2 * entries);
    std::atomic<int> paid{0};
    auto redeem = [&](size_t first) {
        std::string error;
        auto store = Store::Open(DbFile().string(), &error);
        ASSERT_TRUE(store) << error;
        for (size_t i = first; i < tokens.size(); i += 2)
            if (store->RedeemToken(Digest::Sha256Hex(tokens[i]), viaFirst.userId, NowMs())) ++paid;
    };
    std::thread r1(redeem, 0), r2(redeem, 1);
    r1.join();
    r2.join();
    const int64_t after = viaFirst.TotalPaise();
    EXPECT_GE(after, 0);
    EXPECT_LT(after, FeePaise) << "a token was refused while the balance still covered one";
    EXPECT_EQ(before - after, paid.load() * FeePaise);
    Books books = Audit(DbFile());
    EXPECT_TRUE(books.balanced) << books.problems;
    EXPECT_EQ(books.feesTaken, books.tokenFees);
    second.Stop();
}

// Two services (or any two connections) on one database file charge the same account at once:
// the write lock serialises them, so together they never spend more than the balance.
TEST(ConcurrentEntries, TwoConnectionsNeverSpendMoreThanTheBalance) {
    Engine::Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / ("ludo-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ludo.db").string();
    std::string error;
    auto setup = Store::Open(path, &error);
    ASSERT_TRUE(setup) << error;
    BattleRecord battle;
    battle.id = 7;
    battle.name = "race";
    battle.entryFeePaise = 1000;
    battle.winAmountsPaise = {1700};
    ASSERT_TRUE(setup->PutBattle(battle));
    constexpr int Accounts = 20;
    std::vector<int64_t> users;
    for (int i = 0; i < Accounts; ++i) {
        auto id = setup->CreateUser("90000000" + std::to_string(10 + i), "ACTIVE", 1);
        ASSERT_TRUE(id);
        // Room for two and a half fees: exactly two entries can be paid.
        ASSERT_TRUE(setup->Credit(*id, Bucket::Main, 2500, "DEPOSIT", "test", 1));
        users.push_back(*id);
    }
    std::atomic<int> paid{0};
    auto charge = [&](int worker) {
        std::string openError;
        auto store = Store::Open(path, &openError);
        ASSERT_TRUE(store) << openError;
        for (int round = 0; round < 3; ++round)
            for (int64_t user : users) {
                std::string hash =
                    "w" + std::to_string(worker) + "-" + std::to_string(user) + "-" + std::to_string(round);
                if (store->IssueEntry(user, battle, hash, 1'000'000, 2) && store->RedeemToken(hash, user, 2))
                    ++paid;
            }
    };
    std::thread first(charge, 1), second(charge, 2);
    first.join();
    second.join();
    EXPECT_EQ(paid.load(), 2 * Accounts);
    for (int64_t user : users) {
        EXPECT_EQ(setup->Wallet(user).mainPaise, 500);
        EXPECT_EQ(setup->LedgerSum(user, Bucket::Main), 500);
    }
    setup.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
