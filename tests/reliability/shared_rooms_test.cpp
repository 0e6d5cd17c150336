// Two ludo-server instances on one PostgreSQL database match their players through it: players of
// one battle who ask either instance's REST meet in one room on one instance and play it out; many
// players asking both at once never leave two rooms of one battle half full; once an instance is
// killed its players' fees come back once and new players go to the survivor; the books audit
// clean afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "server/store/store.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/server_process.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server::Testing {
namespace {

constexpr int QuickFreeBattle = 201;  // classic quick, two seats, free
constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int MovePaidBattle = 302;   // move mode, two seats, ₹10
constexpr int64_t FeePaise = 1000;

// The books as an auditor reads them: every balance is the sum of its ledger, the fees taken are
// the fees the tokens record, the refunds are what the entries voided without a result owed, and
// no redeemed entry is left open.
void ExpectSoundBooks(const std::string& url) {
    std::string error;
    auto store = Store::Open(url, &error);
    ASSERT_TRUE(store) << error;
    Database& db = store->Db();
    for (const auto& row : db.Query("SELECT user_id FROM wallets")) {
        const int64_t user = row.Int(0);
        const WalletRecord w = store->Wallet(user);
        EXPECT_EQ(store->LedgerSum(user, Bucket::Main), w.mainPaise) << "user " << user;
        EXPECT_EQ(store->LedgerSum(user, Bucket::Win), w.winPaise) << "user " << user;
        EXPECT_EQ(store->LedgerSum(user, Bucket::Bonus), w.bonusPaise) << "user " << user;
        EXPECT_EQ(store->LedgerSum(user, Bucket::Cashback), w.cashbackPaise) << "user " << user;
    }
    auto one = [&](const char* sql) {
        auto row = db.QueryOne(sql);
        return row ? row->Int(0) : -1;
    };
    EXPECT_EQ(one("SELECT COUNT(*) FROM game_tokens WHERE redeemed = 1 AND closed = 0"), 0);
    EXPECT_EQ(
        -one("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'ENTRY_FEE' AND ref NOT LIKE "
             "'seed-history:%'"),
        one("SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens"))
        << "a fee was taken without its token, or twice";
    EXPECT_EQ(
        one("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'REFUND'"),
        one("SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens t "
            "WHERE closed = 1 AND NOT EXISTS (SELECT 1 FROM history h WHERE h.room_code = t.room_id)"))
        << "a refund was missed or paid twice";
}

ServerOptions InstanceOptions(const std::string& url, const std::string& name, int64_t botWaitMs) {
    ServerOptions options;
    options.memoryDatabase = false;
    options.botWaitMs = botWaitMs;
    options.extraArgs = {"--db",
                         url,
                         "--instance",
                         name,
                         "--instance-silence-ms",
                         "2000",
                         "--bot-delay-ms",
                         "30",
                         "--start-delay-ms",
                         "50",
                         "--threads",
                         "2"};
    return options;
}

class SharedRooms : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        std::string error;
        url = Tests::PostgresCluster::FreshDatabase(&error);
        ASSERT_FALSE(url.empty()) << error;
    }

    // Instances with no bots unless said: a half-full room stays half full.
    void StartBoth(int64_t botWaitMs = 600000) {
        ASSERT_TRUE(a.Start(InstanceOptions(url, "a", botWaitMs))) << a.Error();
        ASSERT_TRUE(b.Start(InstanceOptions(url, "b", botWaitMs))) << b.Error();
    }

    // A new player with a finished profile and ₹50 deposited (a ledger row, as a deposit leaves).
    std::unique_ptr<MatchPlayer> SignedIn(uint16_t port) {
        auto player = std::make_unique<MatchPlayer>(port, std::to_string(9100000000 + ++players));
        player->followSocketUrl = true;
        EXPECT_TRUE(player->SignIn());
        if (!books) books = Store::Open(url, nullptr);
        EXPECT_TRUE(books &&
                    books->Db().Execute("UPDATE users SET status = 'ACTIVE', username = ?2 WHERE id = ?1",
                                        {player->userId, "p" + player->mobile}));
        EXPECT_TRUE(books && books->Credit(player->userId, Bucket::Main, 5000, "DEPOSIT", "test", 0));
        return player;
    }

    // Steps until the player's room starts its match (both seats taken).
    static bool Seated(MatchPlayer& player) {
        while (player.roomState < 1 && !player.over)
            if (player.Step(10000).empty()) return false;
        return true;
    }

    std::string url;
    std::unique_ptr<Store> books;
    int players = 0;
    ServerProcess a, b;
};

TEST_F(SharedRooms, PlayersAskingBothInstancesMeetInOneRoomAndPlayItOut) {
    StartBoth();
    auto first = SignedIn(a.Port());
    auto second = SignedIn(b.Port());
    const int64_t before = first->TotalPaise() + second->TotalPaise();
    ASSERT_TRUE(first->StartGame(QuickPaidBattle));
    ASSERT_TRUE(second->StartGame(QuickPaidBattle));
    EXPECT_EQ(first->gamePort, a.Port()) << "the first player opens a room where it asked";
    EXPECT_EQ(second->gamePort, a.Port()) << "the second is sent to that room's instance";
    ASSERT_TRUE(first->Join());
    ASSERT_TRUE(second->Join());
    ASSERT_TRUE(Seated(*first));
    ASSERT_TRUE(Seated(*second));
    EXPECT_EQ(first->roomId, second->roomId);
    std::thread other([&] { second->PlayToEnd(); });
    first->PlayToEnd();
    other.join();
    ASSERT_TRUE(first->over && second->over);
    // Two fees in, one prize out: the commission stays with the house.
    EXPECT_EQ(first->TotalPaise() + second->TotalPaise(), before - 2 * FeePaise + 1700);
    ExpectSoundBooks(url);
}

TEST_F(SharedRooms, ManyPlayersAskingBothInstancesAtOnceFillWholeRooms) {
    StartBoth();
    constexpr int Players = 16;
    std::vector<std::unique_ptr<MatchPlayer>> all;
    // An odd number on each: matched on each instance alone, both would keep a player waiting.
    for (int i = 0; i < Players; ++i) all.push_back(SignedIn(i < 7 ? a.Port() : b.Port()));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (auto& player : all)
        threads.emplace_back([&, p = player.get()] {
            if (!p->StartGame(QuickFreeBattle) || !p->Join() || !Seated(*p) || !p->PlayToEnd() || !p->over)
                ++failures;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0) << "a player was left waiting in a half-full room";
    std::map<std::string, int> seatsByRoom;
    std::map<uint16_t, int> playersByInstance;
    for (auto& player : all) {
        ++seatsByRoom[player->roomId];
        ++playersByInstance[player->gamePort];
    }
    EXPECT_EQ(seatsByRoom.size(), size_t{Players / 2});
    for (const auto& [room, seats] : seatsByRoom) EXPECT_EQ(seats, 2) << "room " << room;
    ExpectSoundBooks(url);
}

TEST_F(SharedRooms, AKilledInstancesSeatsAreRefundedOnceAndNewPlayersGoToTheSurvivor) {
    StartBoth(50);
    // A paid match under way on a (its player against a bot), and one on b.
    auto onA = SignedIn(a.Port());
    const int64_t beforeA = onA->TotalPaise();
    ASSERT_TRUE(onA->StartGame(QuickPaidBattle));
    ASSERT_EQ(onA->gamePort, a.Port());
    ASSERT_TRUE(onA->Join());
    ASSERT_TRUE(Seated(*onA));
    auto onB = SignedIn(b.Port());
    ASSERT_TRUE(onB->StartGame(QuickPaidBattle));
    ASSERT_EQ(onB->gamePort, b.Port()) << "a's room is full: b opens one of its own";
    ASSERT_TRUE(onB->Join());
    ASSERT_TRUE(Seated(*onB));
    // A player who only looked at another battle on a left a's room there with a seat free.
    auto looker = SignedIn(a.Port());
    ASSERT_TRUE(looker->StartGame(MovePaidBattle));
    ASSERT_EQ(looker->gamePort, a.Port());

    a.Kill();
    onA->Disconnect();
    ASSERT_TRUE(onB->PlayToEnd());
    onA->SetPort(b.Port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (onA->TotalPaise() != beforeA && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(onA->TotalPaise(), beforeA) << "the dead instance's fee is not back";

    // New players of that battle, asking the survivor, play there.
    auto late = SignedIn(b.Port());
    ASSERT_TRUE(late->StartGame(MovePaidBattle));
    EXPECT_EQ(late->gamePort, b.Port()) << "sent to the dead instance's room";
    ASSERT_TRUE(late->Join());
    ASSERT_TRUE(Seated(*late));
    ASSERT_TRUE(late->PlayToEnd());

    // More sweeps, and a restart of the dead instance, refund nothing again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(a.Start(InstanceOptions(url, "a", 50))) << a.Error();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(onA->TotalPaise(), beforeA);
    ExpectSoundBooks(url);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
