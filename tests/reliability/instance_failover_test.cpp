// Two ludo-server instances on one PostgreSQL database; one is killed with SIGKILL mid-match. The
// survivor voids the dead instance's match and refunds its fee exactly once, its own match plays
// on and pays its prize, and afterwards every balance equals its ledger and no fee was taken twice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "server/store/store.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/server_process.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server::Testing {
namespace {

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int64_t FeePaise = 1000;

// The books as an auditor reads them from the database.
struct Books {
    std::string unbalanced;  // users whose balance is not the sum of their ledger rows
    int64_t openRedeemed = 0;
    int64_t feesTaken = 0;
    int64_t tokenFees = 0;
    int64_t refunds = 0;
    int64_t refundsOwed = 0;
};

Books Audit(const std::string& url) {
    Books books;
    std::string error;
    auto store = Store::Open(url, &error);
    if (!store) {
        books.unbalanced = error;
        return books;
    }
    Database& db = store->Db();
    for (const auto& row : db.Query("SELECT user_id FROM wallets")) {
        const int64_t user = row.Int(0);
        const WalletRecord w = store->Wallet(user);
        if (store->LedgerSum(user, Bucket::Main) != w.mainPaise ||
            store->LedgerSum(user, Bucket::Win) != w.winPaise ||
            store->LedgerSum(user, Bucket::Bonus) != w.bonusPaise ||
            store->LedgerSum(user, Bucket::Cashback) != w.cashbackPaise)
            books.unbalanced += std::to_string(user) + " ";
    }
    auto one = [&](const char* sql) {
        auto row = db.QueryOne(sql);
        return row ? row->Int(0) : 0;
    };
    books.openRedeemed = one("SELECT COUNT(*) FROM game_tokens WHERE redeemed = 1 AND closed = 0");
    // The development seed's sample history ("seed-history:N") shows fees no token paid; it nets to
    // nothing and is left out of the fee audit.
    books.feesTaken = -one(
        "SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'ENTRY_FEE' AND ref NOT LIKE "
        "'seed-history:%'");
    books.tokenFees =
        one("SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens");
    books.refunds = one("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'REFUND'");
    books.refundsOwed = one(
        "SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens t WHERE "
        "closed = 1 AND NOT EXISTS (SELECT 1 FROM history h WHERE h.room_code = t.room_id)");
    return books;
}

void ExpectSound(const Books& books) {
    EXPECT_EQ(books.unbalanced, "") << "balances that are not the sum of their ledger";
    EXPECT_EQ(books.openRedeemed, 0) << "an unfinished match kept its fees";
    EXPECT_EQ(books.feesTaken, books.tokenFees) << "a fee was taken without its token, or twice";
    EXPECT_EQ(books.refunds, books.refundsOwed) << "a refund was missed or paid twice";
}

ServerOptions InstanceOptions(const std::string& url, const std::string& name) {
    ServerOptions options;
    options.memoryDatabase = false;
    options.botWaitMs = 50;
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

TEST(InstanceFailover, AKilledInstancesMatchIsRefundedOnceAndTheOtherPlaysOn) {
    Engine::Log::SetConsole(false);
    std::string error;
    const std::string url = Tests::PostgresCluster::FreshDatabase(&error);
    ASSERT_FALSE(url.empty()) << error;
    ServerProcess a, b;
    ASSERT_TRUE(a.Start(InstanceOptions(url, "a"))) << a.Error();
    ASSERT_TRUE(b.Start(InstanceOptions(url, "b"))) << b.Error();

    MatchPlayer onA(a.Port(), "9999999999");
    MatchPlayer onB(b.Port(), "9999999998");
    ASSERT_TRUE(onA.SignIn());
    ASSERT_TRUE(onB.SignIn());
    const int64_t beforeA = onA.TotalPaise(), beforeB = onB.TotalPaise();
    ASSERT_GE(beforeA, FeePaise);
    // Both matches are under way (each player against a bot) before the kill: a's room has its bot
    // before b's player asks, so matchmaking opens b's player a room on b.
    ASSERT_TRUE(onA.StartGame(QuickPaidBattle));
    ASSERT_TRUE(onA.Join());
    while (onA.frames < 6 && !onA.over)
        if (onA.Step().empty()) break;
    ASSERT_TRUE(onB.StartGame(QuickPaidBattle));
    ASSERT_TRUE(onB.Join());
    ASSERT_EQ(onB.gamePort, b.Port());
    while (onB.frames < 6 && !onB.over)
        if (onB.Step().empty()) break;
    ASSERT_FALSE(onA.over);
    ASSERT_EQ(onA.TotalPaise(), beforeA - FeePaise) << "the fee was taken when the match began";

    a.Kill();
    onA.Disconnect();
    onA.SetPort(b.Port());  // the account lives in the shared database
    // The survivor's own match goes on to its end meanwhile.
    ASSERT_TRUE(onB.PlayToEnd());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (onA.TotalPaise() != beforeA && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(onA.TotalPaise(), beforeA) << "the dead instance's fee is not back";
    EXPECT_GE(onB.TotalPaise(), beforeB - FeePaise) << "the survivor's match settled";
    ExpectSound(Audit(url));

    // More sweeps by the survivor, and a restart of the dead instance, refund nothing again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(a.Start(InstanceOptions(url, "a"))) << a.Error();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(onA.TotalPaise(), beforeA);
    ExpectSound(Audit(url));
}

}  // namespace
}  // namespace Kelmir::Server::Testing
