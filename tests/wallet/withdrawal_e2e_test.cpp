// Withdrawing winnings end to end: the headless client over the automation driver against the
// reference service on loopback. The player wins a paid battle against a bot, sends a PAN and a
// UPI ID that the service's development review approves, and withdraws part of the
// winnings: the summary on screen is the tax rule's, the winnings drop by the amount, and the
// service's ledger holds the withdrawal. Screenshots go to <build>/screenshots/withdrawal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/store/database.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Database;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "withdrawal";
const std::string Rupee = "\xE2\x82\xB9";

class WithdrawalE2E : public ::testing::Test {
protected:
    void SetUp() override {
        options.memoryDatabase = false;  // the test reads the ledger beside the service
        options.botWaitMs = 300;
        // The bot never acts in time: it runs out of lives and the player wins, whatever the dice.
        options.extraArgs = {"--current-version",  LUDO_APP_VERSION,
                             "--bot-delay-ms",     "3600000",
                             "--start-delay-ms",   "500",
                             "--withdraw-charges", "1"};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(LUDO_BINARY_DIR "/tests/e2e/ludo-match-client",
                                    {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(),
                                     "--screenshot-dir", Shots.string(), "--base-url", server.ApiBase(),
                                     "--location", "Maharashtra", "--dev-battle", "102"}))
            << d.client.LastError();
    }
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
        // Neither the PAN nor the account typed is in anything the client wrote.
        EXPECT_EQ(d.client.Output().find("ABCDE1234F"), std::string::npos);
    }
    std::unique_ptr<Database> Db() {
        std::string error;
        auto db = Database::Open((server.DataDir() / "ludo.db").string(), &error);
        EXPECT_TRUE(db) << error;
        return db;
    }
    int64_t Scalar(const std::string& sql, const std::vector<Kelmir::Server::DbValue>& params = {}) {
        auto db = Db();
        auto row = db ? db->QueryOne(sql, params) : std::nullopt;
        return row ? row->Int(0) : -1;
    }
    std::string Toast() { return d.Text({{"ref", "UIToast.messageTxt"}}); }
    void Tap(const std::string& handler) { d.Call({{"cmd", "tap"}, {"handler", handler}}); }
    void Shot(const std::string& name) {
        d.Step(20);
        d.Screenshot(name);
    }
    // The number at the end of a balance label (" 17", "₹17").
    static double Number(const std::string& label) {
        auto pos = label.find_last_not_of("0123456789.");
        return std::atof(label.c_str() + (pos == std::string::npos ? 0 : pos + 1));
    }

    Kelmir::Testing::TempDir dir;
    ServerOptions options;
    ServerProcess server;
    DriverSession d;
};

TEST_F(WithdrawalE2E, WinAPaidBattleThenWithdrawPartOfTheWinnings) {
    d.SignIn("9999999999");  // the seeded player: ₹1000 deposited this year
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return !d.Active({{"ref", "MatchMakingScreen._infoText"}});
        },
        60s))
        << "the matchmaking screen never went";
    ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s)) << d.OutputTail();
    d.Step(30);
    ASSERT_TRUE(d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}})) << "the battle was lost";
    d.Step(60);
    Shot("result.png");
    Tap("ResultScreen.OnHomeButton");
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); })) << d.OutputTail();

    // The wallet shows the prize; withdrawing first needs the PAN.
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] { return Number(d.Text({{"ref", "UIWalletPage.winningAmount"}})) > 0; }));
    const double winnings = Number(d.Text({{"ref", "UIWalletPage.winningAmount"}}));
    EXPECT_EQ(winnings, 17) << "the prize of a two-seat ₹10 battle";
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UIKycDetailPage.panNumberInput"}});
    })) << d.OutputTail();
    EXPECT_EQ(Toast(), "Please verify your PAN to withdraw your winnings.");
    d.Step(80);
    d.Call({{"cmd", "type"}, {"ref", "UIKycDetailPage.panNumberInput"}, {"text", "ABCDE1234F"}});
    Shot("kyc.png");
    Tap("UIKycDetailPage.OnSubmitPANButtonClick");
    // The form is right, but only the review verifies it: the development stand-in for the back office.
    ASSERT_TRUE(d.StepUntil([&] {
        return Toast() ==
               "Your PAN has been sent for verification. We will let you know once it is verified.";
    })) << Toast();
    // Not verified on its form alone: on file, masked, and under review.
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIKycDetailPage.panStatusText"}}); })) << Toast();
    EXPECT_EQ(d.Text({{"ref", "UIKycDetailPage.panStatusText"}}), "PAN under review");
    Shot("kyc_in_review.png");
    const int64_t userId = Scalar("SELECT id FROM users WHERE mobile = '9999999999'");
    json panReview{{"user_id", userId}, {"kind", "PAN"}, {"verified", true}};
    ASSERT_EQ(Kelmir::Server::Testing::LoopbackPost(server.Port(), "/dev/payout-accounts/review",
                                                    panReview.dump(), {{"Content-Type", "application/json"}})
                  .status,
              200);
    d.Step(80);  // the toast over the header has gone (3 seconds)
    Tap("UIKycDetailPage.OnBackButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.winningAmount"}}); }));
    d.Step(80);
    // Shown again, the page finds the PAN verified.
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIKycDetailPage.panName"}}); })) << Toast();
    EXPECT_EQ(d.Text({{"ref", "UIKycDetailPage.panNumber"}}), "XXXXXX234F") << "masked, as everywhere else";
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIKycDetailPage.panStatusText"}}) == "PAN verified";
    })) << d.Text({{"ref", "UIKycDetailPage.panStatusText"}});
    Shot("kyc_verified.png");
    d.Step(80);
    Tap("UIKycDetailPage.OnBackButton");
    // The wallet, shown anew, fetches the right to withdraw that the review gave.
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.winningAmount"}}); }));
    Tap("UIWalletPage.OnBackButton");
    d.Step(20);
    Tap("HomePage.OnWalletButton");

    // A UPI ID, put on file for review, and approved by the development review.
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.winningAmount"}}); }));
    d.Step(80);
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWithdrawMoneyPage.upiBtnTitle"}}) == "Link UPI ID";
    })) << d.Text({{"ref", "UIWithdrawMoneyPage.upiBtnTitle"}})
        << d.OutputTail();
    Tap("UIWithdrawMoneyPage.OnLinkUPI");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddBankDetailsPage.upiAddress"}}); }));
    d.Call({{"cmd", "type"}, {"ref", "UIAddBankDetailsPage.upiAddress"}, {"text", "tester@okbank"}});
    Shot("add_upi.png");
    Tap("UIAddBankDetailsPage.OnSubmitButtonClick");
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == "UPI address added successfully."; })) << Toast();
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWithdrawMoneyPage.accountsCaption"}}).find("being verified") !=
               std::string::npos;
    }));
    json review{{"user_id", userId}, {"kind", "UPI"}, {"verified", true}};
    ASSERT_EQ(Kelmir::Server::Testing::LoopbackPost(server.Port(), "/dev/payout-accounts/review",
                                                    review.dump(), {{"Content-Type", "application/json"}})
                  .status,
              200);

    // Back and in again: the approved UPI ID can be chosen; the summary follows the rule.
    d.Step(80);
    Tap("UIWithdrawMoneyPage.OnBackButton");
    d.Step(80);
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWithdrawMoneyPage.upiToggle"}}); }));
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.upiBtnTitle"}}), "tester@okbank");
    d.Call({{"cmd", "toggle"}, {"ref", "UIWithdrawMoneyPage.upiToggle"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"ref", "UIWithdrawMoneyPage.withdrawBtn"}}); }));
    d.Call({{"cmd", "type"}, {"ref", "UIWithdrawMoneyPage.withdrawMoney"}, {"text", "10"}});
    // ₹1000 deposited this year and ₹10 withdrawn: no net winnings, no tax; ₹1 of charges.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWithdrawMoneyPage.requestAmount"}}) == Rupee + "10";
    })) << d.Text({{"ref", "UIWithdrawMoneyPage.requestAmount"}});
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.tdsAmount"}}), Rupee + "00.00");
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.taxableAmount"}}), Rupee + "00.00");
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.chargesAmount"}}), Rupee + "01.00");
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.netWithdrawalAmount"}}), Rupee + "09.00");
    EXPECT_EQ(d.Text({{"ref", "UIWithdrawMoneyPage.winAmount"}}), Rupee + "07.00");
    Shot("withdraw.png");
    Tap("UIWithdrawMoneyPage.OnSubmitButtonClick");
    // The service's quote for exactly this withdrawal, confirmed before anything is sent.
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "GenericPopup.message"}}); }));
    EXPECT_NE(d.Text({{"ref", "GenericPopup.message"}}).find("You receive " + Rupee + "09.00"),
              std::string::npos)
        << d.Text({{"ref", "GenericPopup.message"}});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM withdrawals WHERE user_id = ?1", {userId}), 0);
    Shot("withdraw_confirm.png");
    Tap("GenericPopup.OnYesButton");
    ASSERT_TRUE(d.StepUntil([&] { return Toast().find("is on its way") != std::string::npos; })) << Toast();

    // The winnings drop by the amount, and the withdrawal is one debit of the ledger.
    ASSERT_TRUE(d.StepUntil([&] {
        return Number(d.Text({{"ref", "UIWalletPage.winningAmount"}})) == winnings - 10;
    })) << d.Text({{"ref", "UIWalletPage.winningAmount"}});
    Shot("wallet_after_withdrawal.png");
    // In the transactions the withdrawal is on its way: in progress, not failed.
    Tap("UIWalletPage.OnTransactionsButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UITransactionItem.title"}}) == "Withdrawal";
    })) << d.Text({{"ref", "UITransactionItem.title"}});
    EXPECT_TRUE(d.Active({{"ref", "UITransactionItem.failureIndicator"}}));
    EXPECT_EQ(d.Text({{"ref", "UITransactionItem.failureIndicator"}}), "In progress");
    Shot("transactions_withdrawal.png");
    const int64_t id = Scalar("SELECT MAX(id) FROM withdrawals WHERE user_id = ?1", {userId});
    EXPECT_EQ(Scalar("SELECT delta_paise FROM ledger WHERE reason = 'WITHDRAWAL' AND ref = ?1",
                     {"withdrawal:" + std::to_string(id)}),
              -1000);
    EXPECT_EQ(Scalar("SELECT net_paise FROM withdrawals WHERE id = ?1", {id}), 900);
    EXPECT_EQ(Scalar("SELECT tax_paise FROM withdrawals WHERE id = ?1", {id}), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM withdrawals WHERE status = 'PENDING'"), 1);

    // Its tracker: requested, in review; it moves on by itself once the payout provider settles.
    d.Call({{"cmd", "tap"}, {"ref", "UITransactionItem.button"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UITransactionDetailPage.withdrawalTracker"}});
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "UITransactionDetailPage.requestedStep"}}).rfind("Requested", 0), 0u);
    EXPECT_EQ(d.Text({{"ref", "UITransactionDetailPage.reviewStep"}}), "In review: the payout is on its way");
    EXPECT_EQ(d.Text({{"ref", "UITransactionDetailPage.outcomeStep"}}), "Paid");
    Shot("withdrawal_in_review.png");
    json settle{{"withdrawal_id", id}, {"paid", true}, {"reference", "UTR0042"}};
    ASSERT_EQ(Kelmir::Server::Testing::LoopbackPost(server.Port(), "/dev/withdrawals/settle", settle.dump(),
                                                    {{"Content-Type", "application/json"}})
                  .status,
              200);
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UITransactionDetailPage.outcomeStep"}})
                   .rfind("Paid \xC2\xB7 Reference UTR0042", 0) == 0;
    })) << d.Text({{"ref", "UITransactionDetailPage.outcomeStep"}});
    EXPECT_EQ(d.Text({{"ref", "UITransactionDetailPage.reviewStep"}}), "Reviewed");
    Shot("withdrawal_paid.png");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
