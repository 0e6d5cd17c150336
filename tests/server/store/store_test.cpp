// Store: schema versioning, and the money rules (ledger equals balance, nothing negative, single-use
// game tokens, one settlement per room).
#include "server/store/store.h"

#include "server/store/payout_store.h"
#include "server/store/tournament_store.h"

#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server {
namespace {

constexpr int64_t Now = 1'700'000'000'000;

// Every case runs on both databases: the embedded SQLite file and a PostgreSQL database of the
// run's throw-away cluster.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string error;
        if (GetParam() == "postgres") {
            target = Tests::PostgresCluster::FreshDatabase(&error);
            ASSERT_FALSE(target.empty()) << error;
        } else {
            dir = std::filesystem::temp_directory_path() /
                  ("store_case_" + std::to_string(::getpid()) + "_" + std::to_string(++cases));
            std::filesystem::create_directories(dir);
            target = (dir / "ludo.db").string();
        }
        store = Store::Open(target, &error);
        ASSERT_TRUE(store) << error;
        BattleRecord battle;
        battle.id = 7;
        battle.gameId = 1;
        battle.roomSize = 2;
        battle.name = "Classic 60";
        battle.entryFeePaise = 6000;
        battle.allowedBonusPaise = 500;
        battle.winAmountsPaise = {10000};
        ASSERT_TRUE(store->PutBattle(battle));
        user = *store->CreateUser("9000000001", "ACTIVE", Now);
        other = *store->CreateUser("9000000002", "ACTIVE", Now);
    }

    void TearDown() override {
        store.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void Fund(int64_t id, int64_t main, int64_t win, int64_t bonus, int64_t cashback) {
        ASSERT_TRUE(store->Credit(id, Bucket::Main, main, "DEPOSIT", "", Now));
        ASSERT_TRUE(store->Credit(id, Bucket::Win, win, "WINNINGS", "", Now));
        ASSERT_TRUE(store->Credit(id, Bucket::Bonus, bonus, "BONUS", "", Now));
        ASSERT_TRUE(store->Credit(id, Bucket::Cashback, cashback, "CASHBACK", "", Now));
    }

    void ExpectLedgerMatches(int64_t id) {
        WalletRecord w = store->Wallet(id);
        EXPECT_EQ(store->LedgerSum(id, Bucket::Main), w.mainPaise);
        EXPECT_EQ(store->LedgerSum(id, Bucket::Win), w.winPaise);
        EXPECT_EQ(store->LedgerSum(id, Bucket::Bonus), w.bonusPaise);
        EXPECT_EQ(store->LedgerSum(id, Bucket::Cashback), w.cashbackPaise);
    }

    BattleRecord Battle() { return *store->FindBattle(7); }

    static inline int cases = 0;
    std::filesystem::path dir;
    std::string target;  // what a second connection opens
    std::unique_ptr<Store> store;
    int64_t user = 0;
    int64_t other = 0;
};

TEST(StoreSchema, FileDatabaseKeepsItsVersionAndUsesWal) {
    auto dir = std::filesystem::temp_directory_path() / ("store_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "ludo.db").string();
    std::string error;
    {
        auto store = Store::Open(path, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->SchemaVersion(), Store::CurrentSchemaVersion);
        ASSERT_TRUE(store->CreateUser("9000000009", "CREATED", Now));
        auto mode = store->Db().QueryOne("PRAGMA journal_mode");
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->Text(0), "wal");
    }
    {
        auto store = Store::Open(path, &error);  // reopening must not re-run the first migration
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->SchemaVersion(), Store::CurrentSchemaVersion);
        EXPECT_TRUE(store->FindUserByMobile("9000000009"));
        // A database from a newer program is refused rather than misread.
        ASSERT_TRUE(store->Db().Execute("UPDATE schema_version SET version = 99"));
    }
    EXPECT_FALSE(Store::Open(path, &error));
    EXPECT_NE(error.find("newer"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_P(StoreTest, EntryFeeTakesBonusThenDepositThenWinningsThenCashback) {
    Fund(user, 2000, 5000, 1000, 300);
    auto split = store->IssueEntry(user, Battle(), "tok", Now + 60000, Now);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->fromBonusPaise, 500);  // capped by the battle's bonus allowance
    EXPECT_EQ(split->fromMainPaise, 2000);
    EXPECT_EQ(split->fromWinPaise, 3500);
    EXPECT_EQ(split->fromCashbackPaise, 0);
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 8300) << "a quote takes nothing";
    auto token = store->RedeemToken("tok", user, Now);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->split.fromWinPaise, 3500);
    WalletRecord w = store->Wallet(user);
    EXPECT_EQ(w.bonusPaise, 500);
    EXPECT_EQ(w.mainPaise, 0);
    EXPECT_EQ(w.winPaise, 1500);
    EXPECT_EQ(w.cashbackPaise, 300);
    ExpectLedgerMatches(user);
}

TEST_P(StoreTest, FeeAboveTheBalanceIsRefusedAndChangesNothing) {
    Fund(user, 2000, 1000, 5000, 1000);  // 500 usable bonus + 4000 = 4500 < 6000
    EXPECT_FALSE(store->IssueEntry(user, Battle(), "tok", Now + 60000, Now));
    WalletRecord w = store->Wallet(user);
    EXPECT_EQ(w.TotalPaise(), 9000);
    EXPECT_EQ(w.mainPaise, 2000);
    EXPECT_FALSE(store->RedeemToken("tok", user, Now));
    ExpectLedgerMatches(user);
    // A negative credit is no way around the rule either.
    EXPECT_FALSE(store->Credit(user, Bucket::Main, -5000, "X", "", Now));
    EXPECT_EQ(store->Wallet(user).mainPaise, 2000);

    // Two quotes that the balance covers one at a time: the second redeem finds it short.
    ASSERT_TRUE(store->Credit(user, Bucket::Main, 4000, "DEPOSIT", "", Now));
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "first", Now + 60000, Now));
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "second", Now + 60000, Now));
    ASSERT_TRUE(store->RedeemToken("first", user, Now));
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 7000);
    EXPECT_FALSE(store->RedeemToken("second", user, Now));
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 7000);
    ExpectLedgerMatches(user);
}

// A database another writer keeps locked is not a short balance: the caller is told it was busy.
TEST(StoreBusy, AQuoteThatCannotBeWrittenSaysSo) {
    auto dir = std::filesystem::temp_directory_path() / ("store_busy_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ludo.db").string();
    std::string error;
    auto store = Store::Open(path, &error);
    ASSERT_TRUE(store) << error;
    BattleRecord battle;
    battle.id = 7;
    battle.entryFeePaise = 1000;
    battle.winAmountsPaise = {1700};
    ASSERT_TRUE(store->PutBattle(battle));
    const int64_t user = *store->CreateUser("9000000001", "ACTIVE", Now);
    ASSERT_TRUE(store->Credit(user, Bucket::Main, 5000, "DEPOSIT", "", Now));
    {
        auto writer = Store::Open(path, &error);
        ASSERT_TRUE(writer) << error;
        ASSERT_TRUE(writer->Db().Execute("BEGIN IMMEDIATE"));
        bool busy = false;
        EXPECT_FALSE(store->IssueEntry(user, battle, "tok", Now + 60000, Now, &busy));
        EXPECT_TRUE(busy);
        ASSERT_TRUE(writer->Db().Execute("ROLLBACK"));
    }
    bool busy = true;
    EXPECT_TRUE(store->IssueEntry(user, battle, "tok", Now + 60000, Now, &busy));
    EXPECT_FALSE(busy);
    store.reset();
    std::filesystem::remove_all(dir);
}

TEST_P(StoreTest, GameTokenRedeemRules) {
    Fund(user, 20000, 0, 0, 0);
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "fresh", Now + 60000, Now));
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "old", Now + 1000, Now));
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "mine", Now + 60000, Now));
    EXPECT_FALSE(store->RedeemToken("unknown", user, Now)) << "bad token";
    EXPECT_FALSE(store->RedeemToken("old", user, Now + 1000)) << "expired token";
    EXPECT_FALSE(store->RedeemToken("mine", other, Now)) << "another user's token";
    auto ticket = store->RedeemToken("fresh", user, Now);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->battleId, 7);
    EXPECT_FALSE(store->RedeemToken("fresh", user, Now)) << "reused token";
    // The owner can still use the token the other user was refused.
    EXPECT_TRUE(store->RedeemToken("mine", user, Now));

    // Rejoin only for the room the token was bound to.
    EXPECT_FALSE(store->TokenForRejoin("fresh", user, "R1"));
    ASSERT_TRUE(store->BindTokenToRoom("fresh", "R1"));
    EXPECT_TRUE(store->TokenForRejoin("fresh", user, "R1"));
    EXPECT_FALSE(store->TokenForRejoin("fresh", user, "R2"));
    EXPECT_FALSE(store->TokenForRejoin("fresh", other, "R1"));
}

TEST_P(StoreTest, SettlementPaysSeatedWinnersOnceAndKeepsTheLedger) {
    Fund(user, 6000, 0, 0, 0);
    Fund(other, 6000, 0, 0, 0);
    for (auto [id, tok] : {std::pair{user, "a"}, std::pair{other, "b"}}) {
        ASSERT_TRUE(store->IssueEntry(id, Battle(), tok, Now + 60000, Now));
        ASSERT_TRUE(store->RedeemToken(tok, id, Now));
        ASSERT_TRUE(store->BindTokenToRoom(tok, "ROOM1"));
    }
    int64_t stranger = *store->CreateUser("9000000003", "ACTIVE", Now);
    Settlement s;
    s.roomId = "ROOM1";
    s.battleId = 7;
    s.startedAtMs = Now;
    s.endedAtMs = Now + 300000;
    s.seats = {{user, "", 1, 40, 999999, "a"},  // more than the battle pays: capped at 100 rupees
               {other, "", 2, 10, 0, "b"},
               {stranger, "", 0, 0, 5000, "a"}};  // names another user's entry: never paid
    ASSERT_TRUE(store->SettleMatch(s, Now + 300000));
    EXPECT_EQ(store->Wallet(user).winPaise, 10000);
    EXPECT_EQ(store->Wallet(other).TotalPaise(), 0);
    EXPECT_EQ(store->Wallet(stranger).TotalPaise(), 0);
    EXPECT_FALSE(store->SettleMatch(s, Now + 300001)) << "a room settles once";
    EXPECT_EQ(store->Wallet(user).winPaise, 10000);
    for (int64_t id : {user, other, stranger}) ExpectLedgerMatches(id);

    // A settled token is closed: no refund and no rejoin afterwards.
    EXPECT_FALSE(store->RefundEntry("a", user, "late", Now));
    EXPECT_FALSE(store->TokenForRejoin("a", user, "ROOM1"));

    bool hasMore = true;
    auto history = store->History(user, 0, 10, &hasMore);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FALSE(hasMore);
    EXPECT_EQ(history[0].roomCode, "ROOM1");
    ASSERT_EQ(history[0].users.size(), 3u);
    EXPECT_EQ(history[0].users[0].userId, user);
    EXPECT_EQ(history[0].winnerIds, std::vector<int64_t>{user});
    EXPECT_EQ(store->FindUser(user)->totalWon, 1);
    EXPECT_EQ(store->FindUser(other)->totalPlayed, 1);
}

// The history tells a match as its players saw it: the names they played under, a bot's included,
// and the prize the result named for each place, a bot's too, though no money moves for a bot.
TEST_P(StoreTest, TheHistoryKeepsTheNamesAndPrizesOfTheMatch) {
    Fund(user, 6000, 0, 0, 0);
    Fund(other, 6000, 0, 0, 0);
    for (auto [id, tok] : {std::pair{user, "a"}, std::pair{other, "b"}}) {
        ASSERT_TRUE(store->IssueEntry(id, Battle(), tok, Now + 60000, Now));
        ASSERT_TRUE(store->RedeemToken(tok, id, Now));
        ASSERT_TRUE(store->BindTokenToRoom(tok, "ROOM2"));
    }
    ASSERT_TRUE(store->UpdateProfile(user, std::string("asha"), std::string("Asha"), std::nullopt,
                                     std::nullopt, std::nullopt));
    ASSERT_TRUE(store->UpdateProfile(other, std::string("dev"), std::string("Dev"), std::nullopt,
                                     std::nullopt, std::nullopt));
    Settlement s;
    s.roomId = "ROOM2";
    s.battleId = 7;
    s.seats = {{0, "Kabir", 1, 0, 999999, ""},  // above what the battle pays: the battle's 100
               {user, "asha", 2, 0, 0, "a"},
               {other, "", 3, 0, 0, "b"}};  // no name kept: the account's
    ASSERT_TRUE(store->SettleMatch(s, Now + 1000));
    // The player renames afterwards: the match keeps the name it was played under.
    ASSERT_TRUE(store->UpdateProfile(user, std::string("asha_k"), std::string("Asha"), std::nullopt,
                                     std::nullopt, std::nullopt));
    auto history = store->History(user, 0, 10, nullptr);
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].users.size(), 3u);
    EXPECT_EQ(history[0].users[0].username, "Kabir");
    EXPECT_EQ(history[0].users[0].winPaise, 10000);
    EXPECT_EQ(history[0].winnerIds, std::vector<int64_t>{0});
    EXPECT_EQ(history[0].users[1].username, "asha");
    EXPECT_EQ(history[0].users[1].winPaise, 0);
    EXPECT_EQ(history[0].users[2].username, "dev");
    for (int64_t id : {user, other}) {
        EXPECT_EQ(store->Wallet(id).winPaise, 0);
        ExpectLedgerMatches(id);
    }
}

// A tournament's matches are listed with the tournament, never among the battles.
TEST_P(StoreTest, TheBattleHistoryHoldsNoTournamentMatches) {
    TournamentStore tournaments(*store);
    TournamentTemplateRecord cupTemplate;
    cupTemplate.id = 50;
    cupTemplate.name = "Test Cup";
    ASSERT_TRUE(tournaments.PutTemplate(cupTemplate));
    auto cup = tournaments.Create(50, Now, {});
    ASSERT_TRUE(cup);
    const int cupBattle = tournaments.Find(*cup)->battleId;
    Settlement battle;
    battle.roomId = "BATTLE";
    battle.battleId = 7;
    battle.startedAtMs = Now;
    battle.endedAtMs = Now + 1000;
    battle.seats = {{user, "", 1, 40, 0, ""}, {0, "Anaya", 2, 10, 0, ""}};
    Settlement match = battle;
    match.roomId = "CUP";
    match.battleId = cupBattle;
    match.gameId = 4;
    match.endedAtMs = Now + 2000;  // the newer one
    match.seats = {{user, "", 1, 77, 0, ""}};
    ASSERT_TRUE(store->SettleMatch(battle, Now + 1000));
    ASSERT_TRUE(store->SettleMatch(match, Now + 2000));
    bool hasMore = true;
    auto history = store->History(user, 0, 1, &hasMore);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].roomCode, "BATTLE");
    EXPECT_FALSE(hasMore) << "the tournament's match is not counted as a further page";
}

// One user with two seats of one battle: leaving one room refunds that room's entry only, and
// the other room still pays its winner.
TEST_P(StoreTest, RefundsAndPrizesSettleTheEntryTheyName) {
    Fund(user, 12000, 0, 0, 0);
    for (auto [tok, room] : {std::pair{"first", "R1"}, std::pair{"second", "R2"}}) {
        ASSERT_TRUE(store->IssueEntry(user, Battle(), tok, Now + 60000, Now));
        ASSERT_TRUE(store->RedeemToken(tok, user, Now));
        ASSERT_TRUE(store->BindTokenToRoom(tok, room));
    }
    ASSERT_EQ(store->Wallet(user).mainPaise, 0);
    ASSERT_TRUE(store->RefundEntry("first", user, "LEFT", Now));
    EXPECT_EQ(store->Wallet(user).mainPaise, 6000);
    EXPECT_TRUE(store->TokenForRejoin("second", user, "R2")) << "the other seat stays paid for";

    Settlement s;
    s.battleId = 7;
    s.roomId = "R1";
    s.seats = {{user, "", 1, 0, 10000, "first"}};  // refunded: pays nothing
    ASSERT_TRUE(store->SettleMatch(s, Now));
    s.roomId = "R3";
    s.seats = {{user, "", 1, 0, 10000, "second"}};  // bound to R2, not to this room
    ASSERT_TRUE(store->SettleMatch(s, Now));
    EXPECT_EQ(store->Wallet(user).winPaise, 0);
    s.roomId = "R2";
    ASSERT_TRUE(store->SettleMatch(s, Now));
    EXPECT_EQ(store->Wallet(user).winPaise, 10000);
    ExpectLedgerMatches(user);
}

TEST_P(StoreTest, RefundsReturnEachBucketOnce) {
    Fund(user, 3000, 3000, 500, 0);
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "t1", Now + 1000, Now));
    ASSERT_TRUE(store->RedeemToken("t1", user, Now));
    EXPECT_FALSE(store->RefundEntry("t1", other, "someone else's", Now));
    EXPECT_TRUE(store->RefundEntry("t1", user, "matchmaking timeout", Now));
    EXPECT_FALSE(store->RefundEntry("t1", user, "again", Now));
    EXPECT_EQ(store->Wallet(user).bonusPaise, 500);
    EXPECT_EQ(store->Wallet(user).mainPaise, 3000);
    EXPECT_EQ(store->Wallet(user).winPaise, 3000);

    // A token nobody redeemed before it expired is closed; it never cost anything.
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "t2", Now + 1000, Now));
    EXPECT_EQ(store->CloseExpiredTokens(Now + 999), 0);
    EXPECT_EQ(store->CloseExpiredTokens(Now + 1000), 1);
    EXPECT_EQ(store->CloseExpiredTokens(Now + 2000), 0);
    EXPECT_FALSE(store->RedeemToken("t2", user, Now));
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 6500);
    ExpectLedgerMatches(user);
}

// Several connections (threads here, service instances in production) race to redeem the same
// tokens: each token is redeemed once, and the balance covers exactly the fees it can.
TEST_P(StoreTest, ConcurrentRedeemsNeitherRepeatNorOverdraw) {
    Fund(user, 3 * 6000, 0, 0, 0);
    constexpr int Tokens = 8;
    for (int i = 0; i < Tokens; ++i)
        ASSERT_TRUE(store->IssueEntry(user, Battle(), "race" + std::to_string(i), Now + 60000, Now));
    std::atomic<int> redeemed{0};
    std::atomic<int> openFailures{0};
    std::vector<std::thread> racers;
    for (int r = 0; r < 4; ++r) {
        racers.emplace_back([&, r] {
            std::string error;
            auto mine = Store::Open(target, &error);
            if (!mine) {
                ++openFailures;
                return;
            }
            for (int i = 0; i < Tokens; ++i) {
                const int pick = (i + 2 * r) % Tokens;  // racers start on different tokens
                if (mine->RedeemToken("race" + std::to_string(pick), user, Now)) ++redeemed;
            }
        });
    }
    for (auto& racer : racers) racer.join();
    ASSERT_EQ(openFailures.load(), 0);
    EXPECT_EQ(redeemed.load(), 3);
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 0);
    ExpectLedgerMatches(user);
    // Two connections refunding one entry: one refund.
    auto second = Store::Open(target, nullptr);
    ASSERT_TRUE(second);
    int refunds = 0;
    for (int i = 0; i < Tokens; ++i) {
        const std::string token = "race" + std::to_string(i);
        refunds += store->RefundEntry(token, user, "race", Now) ? 1 : 0;
        refunds += second->RefundEntry(token, user, "race", Now) ? 1 : 0;
    }
    EXPECT_EQ(refunds, 3);
    EXPECT_EQ(store->Wallet(user).mainPaise, 3 * 6000);
    ExpectLedgerMatches(user);
}

// Withdrawals of one player on four connections at once are taxed one after the other: with
// ₹500 deposited, the first ₹500 withdrawn is tax-free whichever withdrawal takes it.
TEST_P(StoreTest, WithdrawalsRacingOnSeveralConnectionsAreTaxedOneAfterTheOther) {
    Fund(user, 500 * 100, 1000 * 100, 0, 0);
    std::atomic<int> made{0};
    std::vector<std::thread> racers;
    for (int r = 0; r < 4; ++r) {
        racers.emplace_back([&] {
            auto mine = Store::Open(target, nullptr);
            if (!mine) return;
            PayoutStore payouts(*mine);
            for (int i = 0; i < 2; ++i)
                if (payouts.Withdraw(user, 125 * 100, PayoutRoute::Upi, "UPI a@b", TaxRule{}, 0, Now,
                                     nullptr))
                    ++made;
        });
    }
    for (auto& racer : racers) racer.join();
    EXPECT_EQ(made.load(), 8);
    EXPECT_EQ(store->Wallet(user).winPaise, 0);
    ExpectLedgerMatches(user);
    PayoutStore payouts(*store);
    const TaxYear year = payouts.Year(user, TaxRule{}.YearStartMs(Now));
    EXPECT_EQ(year.withdrawnPaise, 1000 * 100);
    EXPECT_EQ(year.taxDeductedPaise, 150 * 100) << "30 % of the ₹500 of net winnings, no more and no less";
}

// Instances on one database close the same tax year at once, while the player withdraws: the
// year's tax is taken once, and the withdrawal waits for it or goes first, never both missed.
TEST_P(StoreTest, TheCloseOfATaxYearOnSeveralConnectionsTaxesOnce) {
    const TaxRule rule;
    const int64_t yearStart = rule.YearStartMs(Now);  // 1 April 2023, India
    const int64_t closeAt = 1711909800000;            // 1 April 2024, India
    Fund(user, 1000 * 100, 1000 * 100, 0, 0);         // all of it kept: 1,000 of winnings to tax
    std::atomic<int> closed{0};
    std::vector<std::thread> racers;
    for (int r = 0; r < 4; ++r) {
        racers.emplace_back([&] {
            auto mine = Store::Open(target, nullptr);
            if (!mine) return;
            if (PayoutStore(*mine).CloseTaxYear(user, rule, yearStart, closeAt, closeAt + 1) ==
                PayoutStore::YearCloseOutcome::Closed)
                ++closed;
        });
    }
    racers.emplace_back([&] {
        auto mine = Store::Open(target, nullptr);
        if (mine)
            PayoutStore(*mine).Withdraw(user, 1000 * 100, PayoutRoute::Upi, "UPI a@b", rule, 0, closeAt + 1,
                                        nullptr);
    });
    for (auto& racer : racers) racer.join();
    EXPECT_LE(closed.load(), 1);
    PayoutStore payouts(*store);
    // A racer that found the database busy is done by the next round, as the service's would be.
    EXPECT_NE(payouts.CloseTaxYear(user, rule, yearStart, closeAt, closeAt + 2),
              PayoutStore::YearCloseOutcome::Busy);
    auto taxed = store->Db().QueryOne(
        "SELECT COALESCE(-SUM(delta_paise), 0), COUNT(DISTINCT created_at) FROM ledger WHERE user_id = ?1 "
        "AND "
        "reason = 'YEAR_END_TAX'",
        {user});
    EXPECT_EQ(taxed->Int(0), 300 * 100) << "30 % of the year's 1,000 of net winnings, once";
    EXPECT_EQ(taxed->Int(1), 1) << "one transaction";
    ExpectLedgerMatches(user);
    EXPECT_EQ(payouts.Year(user, closeAt).openingPaise, 1700 * 100)
        << "the next year opens with what it left";
}

// Two instances on one database: a start of one leaves the other's rooms alone, and the rooms of
// an instance that fell silent are refunded once, however many survivors sweep.
TEST_P(StoreTest, InstancesVoidOnlyTheirOwnOrADeadOnesEntries) {
    Fund(user, 6000, 0, 0, 0);
    Fund(other, 6000, 0, 0, 0);
    store->SetInstance("a");
    ASSERT_TRUE(store->Heartbeat("http://a", Now));
    ASSERT_TRUE(store->IssueEntry(user, Battle(), "on-a", Now + 60000, Now));
    ASSERT_TRUE(store->RedeemToken("on-a", user, Now));
    ASSERT_TRUE(store->BindTokenToRoom("on-a", "RA"));
    auto b = Store::Open(target, nullptr);
    auto c = Store::Open(target, nullptr);
    ASSERT_TRUE(b && c);
    b->SetInstance("b");
    c->SetInstance("c");
    ASSERT_TRUE(b->IssueEntry(other, Battle(), "on-b", Now + 60000, Now));
    ASSERT_TRUE(b->RedeemToken("on-b", other, Now));

    EXPECT_EQ(b->VoidOpenEntries(Now), 1) << "b's own entry from its previous run";
    EXPECT_EQ(store->Wallet(user).mainPaise, 0) << "a's room is not b's to void";
    EXPECT_EQ(b->VoidDeadInstances(Now + 5000, 15000), 0) << "a is alive";
    EXPECT_EQ(store->Wallet(user).mainPaise, 0);

    // a falls silent: b and c both sweep; the entry comes back once.
    EXPECT_EQ(b->VoidDeadInstances(Now + 20000, 15000) + c->VoidDeadInstances(Now + 20000, 15000), 1);
    EXPECT_EQ(c->VoidDeadInstances(Now + 40000, 15000), 0);
    EXPECT_EQ(store->Wallet(user).mainPaise, 6000);
    EXPECT_EQ(store->Wallet(other).mainPaise, 6000);
    for (int64_t id : {user, other}) ExpectLedgerMatches(id);
    // Only live instances' lobby counts are handed round.
    ASSERT_TRUE(b->Heartbeat("http://b", Now + 40000, "counts of b"));
    ASSERT_TRUE(c->Heartbeat("http://c", Now + 40000, "counts of c"));
    EXPECT_EQ(b->OtherInstanceCounts(Now + 41000, 15000), std::vector<std::string>{"counts of c"});
    EXPECT_TRUE(b->OtherInstanceCounts(Now + 60000, 15000).empty());
    // A settlement the dead instance still sends pays nothing for the refunded seat.
    Settlement s;
    s.battleId = 7;
    s.roomId = "RA";
    s.seats = {{user, "", 1, 0, 10000, "on-a"}};
    ASSERT_TRUE(store->SettleMatch(s, Now + 41000));
    EXPECT_EQ(store->Wallet(user).winPaise, 0);
}

// The database server drops the connection in the middle of a transaction: the rest of that
// transaction fails and nothing of it stays, and the next operation runs on a new connection.
TEST_P(StoreTest, ALostConnectionFailsItsTransactionWhole) {
    if (GetParam() != "postgres") GTEST_SKIP() << "an embedded database has no connection to lose";
    Fund(user, 1000, 0, 0, 0);
    auto killer = Database::Open(target, nullptr);
    ASSERT_TRUE(killer);
    const int64_t pid = store->Db().QueryOne("SELECT pg_backend_pid()")->Int(0);
    {
        Transaction tx(store->Db());
        ASSERT_TRUE(tx.Active());
        ASSERT_TRUE(store->Credit(user, Bucket::Main, 500, "DEPOSIT", "lost", Now));
        ASSERT_TRUE(killer->QueryOne("SELECT pg_terminate_backend(?1)", {pid}));
        EXPECT_FALSE(store->Credit(user, Bucket::Win, 500, "WINNINGS", "lost", Now));
        // A caller that goes on regardless must not land its next step outside the transaction.
        EXPECT_FALSE(store->Db().Execute(
            "UPDATE wallets SET cashback_paise = cashback_paise + 500 WHERE user_id = ?1", {user}));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(store->Wallet(user).TotalPaise(), 1000) << "reconnected, and nothing of the lost work kept";
    EXPECT_TRUE(store->Credit(user, Bucket::Main, 1, "DEPOSIT", "after", Now));
    EXPECT_EQ(store->Wallet(user).mainPaise, 1001);
    ExpectLedgerMatches(user);
}

TEST(DatabaseTarget, PasswordsAreMaskedAndDialectsTranslated) {
    EXPECT_EQ(Database::Masked("postgresql://ludo:s3cret@db:5432/ludo"),
              "postgresql://ludo:***@db:5432/ludo");
    EXPECT_EQ(Database::Masked("postgres://db/ludo?user=a&password=s3cret&sslmode=require"),
              "postgres://db/ludo?user=a&password=***&sslmode=require");
    EXPECT_EQ(Database::Masked("postgresql://ludo@db/ludo"), "postgresql://ludo@db/ludo");
    EXPECT_EQ(Database::Masked("/var/lib/ludo/ludo.db"), "/var/lib/ludo/ludo.db");
    EXPECT_EQ(PostgresDatabase::Translate("SELECT a FROM t WHERE b = ?1 AND c = '?2' AND d = ?12"),
              "SELECT a FROM t WHERE b = $1 AND c = '?2' AND d = $12");
    EXPECT_EQ(PostgresDatabase::Translate("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, "
                                          "integers TEXT DEFAULT 'INTEGER')"),
              "CREATE TABLE t (id BIGSERIAL PRIMARY KEY, n BIGINT, integers TEXT DEFAULT 'INTEGER')");
    EXPECT_EQ(SqliteDatabase::Translate("SELECT 1 FROM t WHERE k = ?1 FOR UPDATE"),
              "SELECT 1 FROM t WHERE k = ?1");
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace Kelmir::Server
