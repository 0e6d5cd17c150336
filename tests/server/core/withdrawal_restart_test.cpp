// The real service killed with kill -9 while withdrawals are being made, between their debit and
// their payout, then started again on the same database: every withdrawal has its one debit, the
// winnings and the ledger agree, and the payouts left pending settle once afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/store/payout_store.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"

namespace Kelmir::Server::Testing {
namespace {

using Json = nlohmann::json;
constexpr int64_t WinningsPaise = 5000 * 100;
constexpr char Mobile[] = "9000000099";

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A player with a verified PAN, a verified UPI ID and winnings to take out.
int64_t SeedPlayer(const std::string& path) {
    std::string error;
    auto store = Store::Open(path, &error);
    EXPECT_TRUE(store) << error;
    if (!store) return 0;
    const int64_t now = WallMs();
    auto id = store->CreateUser(Mobile, "ACTIVE", now);
    EXPECT_TRUE(id);
    EXPECT_TRUE(
        store->UpdateProfile(*id, "restart_player", "Asha Rao", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(store->Credit(*id, Bucket::Win, WinningsPaise, "WINNINGS", "seed", now));
    PayoutStore payouts(*store);
    EXPECT_EQ(payouts.SavePan(*id, "ABCDE1234F", "Asha Rao", now), PayoutStore::PanOutcome::InReview);
    EXPECT_EQ(payouts.ReviewPan(*id, true, now), PayoutStore::PanReviewOutcome::Reviewed);
    EXPECT_TRUE(payouts.SaveUpi(*id, "asha@okbank", now));
    EXPECT_TRUE(payouts.ReviewAccount(*id, PayoutRoute::Upi, true, now));
    return id.value_or(0);
}

std::string SignIn(uint16_t port) {
    Json login{{"mobile", Mobile}};
    LoopbackPost(port, "/api/v1/auth/login", login.dump());
    auto code = Json::parse(LoopbackGet(port, std::string("/dev/otp?mobile=") + Mobile).body, nullptr, false);
    if (!code.is_object() || !code.contains("data")) return {};
    Json verify{{"mobile", Mobile}, {"otp", code["data"]["otp"]}, {"state", "Karnataka"}};
    auto answer =
        Json::parse(LoopbackPost(port, "/api/v1/auth/verify-otp", verify.dump()).body, nullptr, false);
    return answer.is_object() ? answer["data"].value("auth_token", "") : "";
}

// The books of the player: winnings equal their ledger, each withdrawal has exactly one debit of
// its amount, and what is left plus what went out is what was won.
void ExpectBooksBalance(const std::string& path, int64_t userId) {
    std::string error;
    auto store = Store::Open(path, &error);
    ASSERT_TRUE(store) << error;
    Database& db = store->Db();
    const int64_t win = store->Wallet(userId).winPaise;
    EXPECT_GE(win, 0);
    EXPECT_EQ(store->LedgerSum(userId, Bucket::Win), win);
    EXPECT_EQ(
        db.QueryOne(
              "SELECT COUNT(*) FROM withdrawals w WHERE (SELECT COUNT(*) FROM ledger l WHERE l.reason = "
              "'WITHDRAWAL' AND l.ref = 'withdrawal:' || w.id AND l.delta_paise = -w.amount_paise) <> 1")
            ->Int(0),
        0)
        << "a withdrawal without its one debit";
    EXPECT_EQ(
        db.QueryOne(
              "SELECT COUNT(*) FROM ledger l WHERE l.reason = 'WITHDRAWAL' AND NOT EXISTS (SELECT 1 FROM "
              "withdrawals w WHERE 'withdrawal:' || w.id = l.ref)")
            ->Int(0),
        0)
        << "a debit without its withdrawal";
    const int64_t out =
        db.QueryOne("SELECT COALESCE(SUM(amount_paise), 0) FROM withdrawals WHERE status <> 'FAILED'")
            ->Int(0);
    EXPECT_EQ(win + out, WinningsPaise);
}

TEST(WithdrawalRestart, AKillBetweenDebitAndPayoutLeavesTheBooksBalanced) {
    Kelmir::Testing::TempDir dir;
    const std::string path = (dir.Path() / "ludo.db").string();
    const int64_t userId = SeedPlayer(path);
    ASSERT_GT(userId, 0);

    ServerOptions options;
    options.memoryDatabase = false;
    options.dataDir = dir.Path();
    ServerProcess server;
    ASSERT_TRUE(server.Start(options)) << server.Error();
    const std::string token = SignIn(server.Port());
    ASSERT_FALSE(token.empty()) << server.Output();

    // Withdrawals keep coming from four clients; the service dies once some have gone through.
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&, port = server.Port()] {
            Json body{{"amount", 10}, {"to", "UPI"}};
            while (!stop) {
                auto r = LoopbackRequest(port, "POST", "/api/v1/payment/withdraw-money", body.dump(),
                                         {{"Authorization", token}}, 2000);
                if (r.status == 0) return;  // the service is gone
                if (Json::parse(r.body, nullptr, false).value("success", false)) ++accepted;
            }
        });
    for (int i = 0; i < 2000 && accepted < 12; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    server.Kill();
    stop = true;
    for (auto& t : clients) t.join();
    ASSERT_GE(accepted.load(), 12);
    ExpectBooksBalance(path, userId);

    // After the restart the pending payouts are still there and settle once each.
    ASSERT_TRUE(server.Start(options)) << server.Error();
    std::vector<int64_t> pending;
    {
        std::string error;
        auto db = Database::Open(path, &error);
        ASSERT_TRUE(db) << error;
        for (const auto& row : db->Query("SELECT id FROM withdrawals WHERE status = 'PENDING' ORDER BY id"))
            pending.push_back(row.Int(0));
    }
    ASSERT_GE(pending.size(), static_cast<size_t>(accepted.load()));
    auto settle = [&](int64_t id, bool paid) {
        Json body{{"withdrawal_id", id}, {"paid", paid}};
        return LoopbackPost(server.Port(), "/dev/withdrawals/settle", body.dump(),
                            {{"Content-Type", "application/json"}})
            .status;
    };
    for (size_t i = 0; i < pending.size(); ++i) EXPECT_EQ(settle(pending[i], i % 2 == 0), 200);
    for (int64_t id : pending) EXPECT_EQ(settle(id, false), 409) << "settled once";
    server.Stop();
    ExpectBooksBalance(path, userId);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
