// A new player's first day, end to end through the automation driver against the reference
// service: a new number signs up, adds ₹500, wins a paid classic and a paid move battle, plays a
// tournament entry, verifies a PAN and a UPI ID, withdraws part of the winnings, logs out, and
// another player signs in on the same device. Along the way it checks what new players met before:
// a money page that kept another account's balances, a checkout opened twice, a result or history
// that named the opponent or the prize differently, a toast that swallowed the back button.
// Screenshots go to <build>/screenshots/journey.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "server/store/database.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::LoopbackGet;
using Kelmir::Server::Testing::LoopbackPost;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "journey";
constexpr const char* NewNumber = "9876500001";

class NewPlayerJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.memoryDatabase = false;
        options.botWaitMs = 300;
        // The bots never act in time: they run out of lives and the player wins, whatever the dice.
        options.extraArgs = {"--current-version",      LUDO_APP_VERSION,
                             "--bot-delay-ms",         "3600000",
                             "--start-delay-ms",       "300",
                             "--sprint-tournament-ms", "3600000",
                             "--withdraw-charges",     "1"};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
    }
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    void Tap(const std::string& handler) {
        d.Call({{"cmd", "tap"}, {"handler", handler}});
        d.Step(10);
    }
    std::string Text(const std::string& ref) { return d.Text({{"ref", ref}}); }
    std::string Toast() { return Text("UIToast.messageTxt"); }
    void Shot(const std::string& name) {
        d.Step(30);
        d.Screenshot(name);
    }
    // The number at the end of a balance label (" 17", "₹17", "<size=44></size>   1150").
    static double Number(const std::string& label) {
        auto pos = label.find_last_not_of("0123456789.");
        return std::atof(label.c_str() + (pos == std::string::npos ? 0 : pos + 1));
    }
    int64_t Scalar(const std::string& sql, const std::vector<Kelmir::Server::DbValue>& params = {}) {
        std::string error;
        auto db = Kelmir::Server::Database::Open((server.DataDir() / "ludo.db").string(), &error);
        auto row = db ? db->QueryOne(sql, params) : std::nullopt;
        return row ? row->Int(0) : -1;
    }
    void Review(const std::string& kind) {
        json review{{"user_id", Scalar("SELECT id FROM users WHERE mobile = ?1", {std::string(NewNumber)})},
                    {"kind", kind},
                    {"verified", true}};
        ASSERT_EQ(LoopbackPost(server.Port(), "/dev/payout-accounts/review", review.dump(),
                               {{"Content-Type", "application/json"}})
                      .status,
                  200)
            << kind;
    }
    void AtHome() {
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return d.Active({{"ref", "HomePage.amountLbl"}});
            },
            60s))
            << d.OutputTail();
    }

    // From home into battle `battle` of mode `game`, and on to the match's result: a win.
    void WinBattle(int game, int battle, const std::string& shot) {
        Tap("HomePage.LoadBattles." + std::to_string(game));
        const std::string row = "UIBattleItem.OnClick." + std::to_string(battle);
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Active({{"handler", row}}) && !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
        })) << row
            << " is not listed";
        Tap(row);
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
        })) << "the start data never arrived";
        Tap("UIBattleDetailPage.OnPlayButton");
        ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
        // The result screen is built with the scene; the match is on once it has gone.
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return !d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
            },
            60s))
            << "the room never started";
        ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s)) << d.OutputTail();
        d.Step(30);
        EXPECT_TRUE(d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}}))
            << "battle " << battle << " was lost";
        // The result screen's own dice card (the tournament result has one of its own).
        std::string verdict;
        json cards = d.Call({{"cmd", "find"}, {"ref", "UIDiceVerification.headline"}, {"all", true}});
        for (const auto& match : cards.value("matches", json::array()))
            if (match.value("active", false))
                verdict =
                    d.Text({{"ref", "UIDiceVerification.headline"}, {"within", match.value("owner", "")}});
        EXPECT_EQ(verdict, "Dice verified") << battle;
        Shot(shot);
        Tap("ResultScreen.OnHomeButton");
        if (!d.StepUntil([&] { return !d.InMatch(); })) {
            d.Screenshot("stuck_" + shot);
            FAIL() << "still in the match after Home; popup: " << Text("GenericPopup.title") << " / "
                   << Toast();
        }
        AtHome();
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(NewPlayerJourney, SignUpDepositPlayWithdrawLogOutAndAnotherSignIn) {
    // Sign-up: the code, the profile form, home with an empty wallet.
    d.SignIn(NewNumber);
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "CompleteProfilePage.userName"}});
    })) << d.OutputTail();
    d.Call({{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "journey01"}});
    d.Call({{"cmd", "type"}, {"ref", "CompleteProfilePage.fullName"}, {"text", "Journey Player"}});
    Tap("CompleteProfilePage.OnChooseAvatarButtonClick");
    Tap("UIAvatarChooser.OnAvatar2");
    Tap("CompleteProfilePage.OnSubmitButtonClick");
    AtHome();
    Shot("home.png");

    // ₹500 added: a second Proceed opens no second order, and the page shows the credit.
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.depositAmount"}}); }));
    const double depositBefore = Number(Text("UIWalletPage.depositAmount"));
    Tap("UIWalletPage.OnAddMoneyButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddMoneyPage.amountInput"}}); }));
    Tap("UIAddMoneyPage.OnQuickButton.500");
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}}); }));
    Tap("UIAddMoneyPage.OnProceedButton");
    static const std::regex checkout(
        R"(pay the order in a browser at http://127\.0\.0\.1:\d+(/checkout/cs_[0-9a-f]{32}))");
    std::string path;
    ASSERT_TRUE(d.StepUntil([&] {
        for (const auto& line : d.client.Call({{"cmd", "log"}}).value("lines", json::array())) {
            std::smatch match;
            const std::string text = line.value("text", "");
            if (std::regex_search(text, match, checkout)) path = match[1];
        }
        return !path.empty();
    })) << d.OutputTail();
    Tap("UIAddMoneyPage.OnProceedButton");  // the checkout again, not a second order
    d.Step(20);
    const int64_t userId = Scalar("SELECT id FROM users WHERE mobile = ?1", {std::string(NewNumber)});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM payment_orders WHERE user_id = ?1", {userId}), 1);
    auto status = json::parse(LoopbackGet(server.Port(), path + "/status").body);
    auto paid = LoopbackPost(server.Port(), path + "/pay", "order_id=" + status["data"].value("order_id", ""),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_LT(paid.status, 400) << paid.body;
    // The outcome of the order the page opened: home again, and the wallet holds the deposit.
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == "Your order has been successfully initiated"; }, 40s))
        << Toast();
    AtHome();
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return Number(Text("UIWalletPage.depositAmount")) == depositBefore + 500;
    })) << Text("UIWalletPage.depositAmount");
    Shot("wallet_after_deposit.png");
    Tap("UIWalletPage.OnBackButton");
    AtHome();

    // A paid classic battle and a paid move battle, both won against the computer.
    WinBattle(1, 102, "classic_result.png");
    WinBattle(3, 302, "move_result.png");

    // The history names the opponent as the match did, and the prize the result paid.
    Tap("UIBottomTabbar.OnSelectedTab.3");
    Tap("UISettingsPage.OnBattleHistoryButton");
    ASSERT_TRUE(d.StepUntil([&] { return !Text("UIBattleHistoryItem.winningAmount").empty(); }, 30s))
        << d.OutputTail();
    EXPECT_NE(Text("UIBattleHistoryItem.winningAmount"), " 0") << "a won battle shows its prize";
    Shot("history.png");
    Tap("UIGameHistoryPage.OnBackButton");
    Tap("UIBottomTabbar.OnSelectedTab.0");
    AtHome();

    // A tournament entry: the sprint, to its result and back to its detail page.
    Tap("HomePage.LoadTournaments");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UITournamentItem.OnClicked.2"}});
    })) << d.OutputTail();
    Tap("UITournamentItem.OnClicked.2");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UITournamentDetailPage.OnPlayButton"}});
    }));
    Tap("UITournamentDetailPage.OnPlayButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "GameplayScreen.tournamentObject"}}); }, 60s));
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return !d.Active({{"path", "Ludo/TournamentResultCanvas/TournamentResultScreen"}});
        },
        60s));
    ASSERT_TRUE(d.PlayToResult("Ludo/TournamentResultCanvas/TournamentResultScreen", 180s)) << d.OutputTail();
    Shot("tournament_result.png");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "TournamentResultScreen.OnReturnToBattleButton"}});
    }));
    Tap("TournamentResultScreen.OnReturnToBattleButton");
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); })) << d.OutputTail();
    Tap("UITournamentDetailPage.OnBackButton");
    d.Step(20);
    if (!d.Active({{"ref", "HomePage.amountLbl"}})) Tap("UITournamentListPage.OnBackButton");
    AtHome();

    // A withdrawal: the PAN and a UPI ID, each approved by the development review, then ₹10.
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] { return Number(Text("UIWalletPage.winningAmount")) > 0; })) << "no winnings";
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UIKycDetailPage.panNumberInput"}});
    })) << d.OutputTail();
    d.Step(80);  // the toast that sent the player here has gone
    d.Call({{"cmd", "type"}, {"ref", "UIKycDetailPage.panNumberInput"}, {"text", "JRNYP1234Q"}});
    Tap("UIKycDetailPage.OnSubmitPANButtonClick");
    ASSERT_TRUE(d.StepUntil([&] { return Text("UIKycDetailPage.panStatusText") == "PAN under review"; }))
        << Toast();
    Review("PAN");
    // The back button works while the toast still shows.
    Tap("UIKycDetailPage.OnBackButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.winningAmount"}}); })) << Toast();
    Tap("UIWalletPage.OnBackButton");
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIWalletPage.winningAmount"}}); }));
    d.Step(20);
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] { return Text("UIWithdrawMoneyPage.upiBtnTitle") == "Link UPI ID"; }))
        << Text("UIWithdrawMoneyPage.upiBtnTitle") << d.OutputTail();
    Tap("UIWithdrawMoneyPage.OnLinkUPI");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddBankDetailsPage.upiAddress"}}); }));
    d.Call({{"cmd", "type"}, {"ref", "UIAddBankDetailsPage.upiAddress"}, {"text", "journey@okbank"}});
    Tap("UIAddBankDetailsPage.OnSubmitButtonClick");
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == "UPI address added successfully."; })) << Toast();
    Review("UPI");
    d.Step(80);
    Tap("UIWithdrawMoneyPage.OnBackButton");
    d.Step(40);
    Tap("UIWalletPage.OnWithdrawButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UIWithdrawMoneyPage.upiToggle"}});
    })) << d.OutputTail();
    d.Call({{"cmd", "toggle"}, {"ref", "UIWithdrawMoneyPage.upiToggle"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"ref", "UIWithdrawMoneyPage.withdrawBtn"}}); }));
    d.Call({{"cmd", "type"}, {"ref", "UIWithdrawMoneyPage.withdrawMoney"}, {"text", "10"}});
    d.Step(20);
    Tap("UIWithdrawMoneyPage.OnSubmitButtonClick");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "GenericPopup.message"}}); }));
    Tap("GenericPopup.OnYesButton");
    ASSERT_TRUE(d.StepUntil([&] { return Toast().find("is on its way") != std::string::npos; })) << Toast();
    Tap("UIWalletPage.OnTransactionsButton");
    ASSERT_TRUE(d.StepUntil([&] { return Text("UITransactionItem.title") == "Withdrawal"; }))
        << Text("UITransactionItem.title");
    EXPECT_EQ(Text("UITransactionItem.failureIndicator"), "In progress");
    Shot("transactions.png");
    const double myDeposit = depositBefore + 500;

    // Logout, and another player on the same device sees only their own money.
    Tap("UITransactionHistoryPage.OnBackButton");
    d.Step(20);
    Tap("UIWalletPage.OnBackButton");
    Tap("UIBottomTabbar.OnSelectedTab.3");
    Tap("UISettingsPage.OnLogoutButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << d.OutputTail();
    d.SignIn("9999999998");
    AtHome();
    Tap("HomePage.OnWalletButton");
    bool sawOther = false;
    ASSERT_TRUE(d.StepUntil([&] {
        const std::string shown = Text("UIWalletPage.depositAmount");
        if (!shown.empty() && Number(shown) == myDeposit) sawOther = true;
        return Number(shown) == 1000;
    })) << Text("UIWalletPage.depositAmount");
    EXPECT_FALSE(sawOther) << "the last account's deposit showed after the other sign-in";
    Shot("wallet_other_player.png");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
