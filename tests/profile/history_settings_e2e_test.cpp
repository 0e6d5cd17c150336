// Transactions, history, settings and logout end to end: the headless client, driven over the
// automation driver against the reference service on loopback (which seeds 500 transactions for
// the test account), shows the ledger with a type filter and a detail page of the service's rows,
// the empty battle history, the settings page, and logs out: the sign-in page returns. Screenshots go to
// <build>/screenshots/profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;
using nlohmann::json;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "profile";

class HistorySettingsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start(ServerOptions{})) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
        d.SignIn("9999999999");
        ASSERT_TRUE(d.StepUntil([&] { return !d.Text({{"ref", "HomePage.amountLbl"}}).empty(); }));
    }
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }
    void Tap(const json& target) {
        json command = target;
        command["cmd"] = "tap";
        d.Call(command);
        d.Step(10);
    }
    void Shot(const std::string& name) {
        d.Step(40);
        d.Screenshot(name);
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(HistorySettingsE2E, LedgerHistorySettingsAndLogout) {
    // The wallet's transactions: the newest seeded rows first.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.4"}});
    Tap({{"handler", "UIWalletPage.OnTransactionsButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return !d.Text({{"ref", "UITransactionItem.title"}}).empty();
    })) << d.OutputTail();
    Shot("transactions.png");

    // Entry fees only: the fourth chip of the bar.
    Tap({{"ref", "UITransactionHistoryPage.toggleButtons"}, {"index", 3}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UITransactionItem.title"}}) == "Entry fee";
    })) << d.Text({{"ref", "UITransactionItem.title"}});
    EXPECT_EQ(d.Text({{"ref", "UITransactionItem.amount"}}).find('-'), 0u);
    Tap({{"ref", "UITransactionItem.button"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UITransactionDetailPage.title"}}) == "Entry fee";
    })) << d.OutputTail();
    EXPECT_FALSE(d.Active({{"ref", "UITransactionDetailPage.supportBtn"}}));
    Shot("transaction_detail.png");

    // Settings, and from there the battle history (no battles played yet).
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.3"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UISettingsPage.nameText"}}) == "Test Player";
    })) << d.Text({{"ref", "UISettingsPage.nameText"}});
    EXPECT_EQ(d.Text({{"ref", "UISettingsPage.appversion"}}).rfind("Application Version: ", 0), 0u);
    Shot("settings.png");
    Tap({{"handler", "UISettingsPage.OnBattleHistoryButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIBattleHistoryList.errorMessage"}}) == "You have not played any battles yet";
    })) << d.OutputTail();
    Shot("game_history.png");
    Tap({{"handler", "UIGameHistoryPage.OnBackButton"}});

    // Logout: back at sign-in (the service's refusal of the ended session is its own test).
    Tap({{"handler", "UISettingsPage.OnLogoutButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << d.OutputTail();
}

}  // namespace
