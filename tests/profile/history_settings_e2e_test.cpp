// Transactions, history, profile, settings and logout end to end: the headless client, driven
// over the automation driver against the reference service on loopback (which seeds 500
// transactions for the test account). One run shows the ledger with a type filter and a detail
// page of the service's rows, the empty battle history and the settings page. Another adds money,
// plays two battles against a bot (one won, one quit), chooses a stock avatar and logs out: the
// history and the ledger show both battles beside the deposit, the avatar the service serves is
// the picture on the home page and on the player's panel of the next match, and after the logout
// the stored token is gone and the service refuses it. Screenshots go to
// <build>/screenshots/profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/gfx/image_digest.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using namespace std::chrono_literals;
using Kelmir::Server::Testing::LoopbackGet;
using Kelmir::Server::Testing::LoopbackPost;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;
using nlohmann::json;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "profile";

class HistorySettingsE2E : public ::testing::Test {
protected:
    void Start(const ServerOptions& options = {}) {
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(
            d.client.Launch(LUDO_BINARY_DIR "/desktop/ludo-client",
                            {"--clock", "manual", "--data-dir", ClientDir().string(), "--screenshot-dir",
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
    std::filesystem::path ClientDir() const { return dir.Path() / "client"; }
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
    std::string Toast() { return d.Text({{"ref", "UIToast.messageTxt"}}); }
    // The fingerprint of the picture an image shows; empty for none or an SVG.
    std::string Picture(const json& target) {
        json command = target;
        command["cmd"] = "picture";
        return d.Call(command).value("digest", "");
    }
    // The fingerprint of a picture the service serves.
    std::string ServedPicture(const std::string& path) {
        auto response = LoopbackGet(server.Port(), path);
        EXPECT_EQ(response.status, 200) << path;
        auto image = Kelmir::Engine::Gfx::Image::Decode(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(response.body.data()), response.body.size()));
        return image ? Kelmir::Engine::Gfx::PixelDigest(*image) : "";
    }
    // The rows a pooled list shows: for each active row, the text of each label of `labels` and
    // "on" or "off" for each marker object of `markers`.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& type,
                                                         const std::vector<std::string>& labels,
                                                         const std::vector<std::string>& markers = {}) {
        std::vector<std::map<std::string, std::string>> rows;
        json found = d.Call({{"cmd", "find"}, {"ref", type + "." + labels.front()}, {"all", true}});
        for (const auto& match : found.value("matches", json::array())) {
            const std::string owner = match.value("owner", "");
            if (!match.value("active", false) || !d.Active({{"path", owner}})) continue;
            std::map<std::string, std::string> row;
            for (const auto& field : labels)
                row[field] = d.Text({{"ref", type + "." + field}, {"within", owner}});
            for (const auto& field : markers)
                row[field] = d.Active({{"ref", type + "." + field}, {"within", owner}}) ? "on" : "off";
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // The session token the client keeps in its preferences file, or "".
    std::string StoredToken() {
        std::ifstream in(ClientDir() / "player_prefs");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("s\tauth_token\t", 0) == 0)
                return line.substr(std::string("s\tauth_token\t").size());
        return "";
    }
    // A REST call with `token`, as the client would make it: the envelope the service answers.
    json CallWithToken(const std::string& operation, const std::string& token) {
        auto response = LoopbackPost(server.Port(), "/api/v1/" + operation, "{}",
                                     {{"Authorization", token}, {"Content-Type", "application/json"}});
        return json::parse(response.body, nullptr, false);
    }
    // From the home page through the classic list and the detail of battle 102 into its match.
    void EnterBattle102() {
        Tap({{"handler", "HomePage.LoadBattles.1"}});
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Active({{"handler", "UIBattleItem.OnClick.102"}}) &&
                   !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
        })) << "battle 102 is not listed";
        Tap({{"handler", "UIBattleItem.OnClick.102"}});
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
        })) << "the start data never arrived";
        Tap({{"handler", "UIBattleDetailPage.OnPlayButton"}});
        ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return !d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
            },
            60s))
            << "the room never started";
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Text({{"ref", "GameplayScreen.roomCodeText"}}).rfind("#", 0) == 0;
        }));
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(HistorySettingsE2E, LedgerHistorySettingsAndLogout) {
    Start();
    // The wallet's transactions: the newest seeded rows first.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.4"}});
    Tap({{"handler", "UIWalletPage.OnTransactionsButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return !d.Text({{"ref", "UITransactionItem.title"}}).empty();
    })) << d.OutputTail();
    Shot("transactions_seeded.png");

    // Entry fees only: the fourth chip of the bar.
    Tap({{"ref", "UITransactionHistoryPage.toggleButtons"}, {"index", 3}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UITransactionItem.title"}}) == "Entry fee";
    })) << d.Text({{"ref", "UITransactionItem.title"}});
    EXPECT_EQ(d.Text({{"ref", "UITransactionItem.amount"}}).find('-'), 0u);

    // Scrolling on pages through the seeded past with the filter kept: a page holds 20 rows, and 20
    // entry fees of the seed span about eight days, so a row ten days older than the newest comes
    // from a later page.
    auto days = [](const std::string& date) {  // "2026-12-24 04:50:35" as a day count
        int y = 0, m = 0, dd = 0;
        if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &dd) != 3) return -1;
        return y * 372 + m * 31 + dd;  // order and gaps within a month or two are what matter
    };
    int newest = -1, oldest = -1;
    for (const auto& row : Rows("UITransactionItem", {"date"}))
        newest = std::max(newest, days(row.at("date")));
    ASSERT_GT(newest, 0);
    bool filtered = true;
    for (int drag = 0; drag < 60 && (oldest < 0 || newest - oldest < 10); ++drag) {
        d.Call({{"cmd", "drag"},
                {"ref", "UITransactionHistoryPage.pooledScrollView.scrollRect"},
                {"dy", -600},
                {"frames", 8}});
        d.Step(20);
        for (const auto& row : Rows("UITransactionItem", {"date", "title"})) {
            const int day = days(row.at("date"));
            if (oldest < 0 || day < oldest) oldest = day;
            filtered = filtered && row.at("title").rfind("Entry fee", 0) == 0;
        }
    }
    EXPECT_GE(newest - oldest, 10) << "no later page arrived";
    EXPECT_TRUE(filtered) << "a row of another type showed under the entry fee filter";
    Shot("transactions_scrolled.png");
    d.Call({{"cmd", "drag"},
            {"ref", "UITransactionHistoryPage.pooledScrollView.scrollRect"},
            {"dy", 100000},
            {"frames", 4}});
    d.Step(20);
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
    Shot("settings_first_visit.png");
    Tap({{"handler", "UISettingsPage.OnBattleHistoryButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIBattleHistoryList.errorMessage"}}) == "You have not played any battles yet";
    })) << d.OutputTail();
    Shot("game_history_empty.png");
    Tap({{"handler", "UIGameHistoryPage.OnBackButton"}});

    // Logout: back at sign-in (the stored token and the service's refusal: the next test).
    Tap({{"handler", "UISettingsPage.OnLogoutButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << d.OutputTail();
}

TEST_F(HistorySettingsE2E, TwoBattlesADepositANewAvatarAndLogout) {
    ServerOptions options;
    options.botWaitMs = 300;
    // The bot never acts in time: it runs out of lives, so a battle played to its end is won.
    options.extraArgs = {"--current-version", LUDO_APP_VERSION,   "--bot-delay-ms",
                         "3600000",           "--start-delay-ms", "500"};
    Start(options);
    const std::string placeholder = Picture({{"ref", "HomePage.profileImage"}});

    // ₹500 added: the checkout is paid as the gateway's page would post it.
    Tap({{"handler", "HomePage.OnAddMoneyButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddMoneyPage.amountInput"}}); }));
    Tap({{"handler", "UIAddMoneyPage.OnQuickButton.500"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}}); }));
    Tap({{"handler", "UIAddMoneyPage.OnProceedButton"}});
    static const std::regex address(
        R"(pay the order in a browser at http://127\.0\.0\.1:\d+(/checkout/cs_[0-9a-f]{32}))");
    std::string checkout;
    ASSERT_TRUE(d.StepUntil([&] {
        for (const auto& line : d.client.Call({{"cmd", "log"}}).value("lines", json::array())) {
            std::smatch match;
            const std::string text = line.value("text", "");
            if (std::regex_search(text, match, address)) checkout = match[1];
        }
        return !checkout.empty();
    })) << d.OutputTail();
    auto status = json::parse(LoopbackGet(server.Port(), checkout + "/status").body, nullptr, false);
    ASSERT_TRUE(status.is_object() && status.contains("data")) << status.dump();
    const std::string orderId = status["data"]["order_id"];
    ASSERT_EQ(LoopbackPost(server.Port(), checkout + "/pay", "order_id=" + orderId,
                           {{"Content-Type", "application/x-www-form-urlencoded"}})
                  .status,
              200);
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == "Your order has been successfully initiated"; }))
        << Toast();
    d.Step(80);  // the toast has gone

    // The first battle, played to its end: won.
    EnterBattle102();
    const std::string wonRoom = d.Text({{"ref", "GameplayScreen.roomCodeText"}});
    std::string firstPanel;
    EXPECT_TRUE(d.StepUntil([&] {
        return !(firstPanel = Picture({{"ref", "GameplayScreen._selfPlayer.profilePic"}})).empty();
    })) << "the panel never showed a picture";
    ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s)) << d.OutputTail();
    d.Step(30);
    ASSERT_TRUE(d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}})) << "the battle was lost";
    Tap({{"handler", "ResultScreen.OnHomeButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); })) << d.OutputTail();

    // A stock avatar chosen and saved on the edit profile page.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.3"}});
    Tap({{"handler", "UISettingsPage.OnEditProfileButton"}});
    Tap({{"handler", "UIEditProfilePage.OnChooseAvatarButtonClick"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UIUpdateAvatarPopup.avatarItems"}, {"index", 5}});
    }));
    Tap({{"ref", "UIUpdateAvatarPopup.avatarItems"}, {"index", 5}});
    Tap({{"handler", "UIUpdateAvatarPopup.OnUpdateAvatar"}});
    Tap({{"handler", "UIEditProfilePage.OnSaveButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == "Profile updated"; })) << Toast();

    // The home page shows exactly the picture the service serves for that avatar.
    const std::string avatar = ServedPicture("/static/avatars/avatar_5.png");
    ASSERT_FALSE(avatar.empty());
    ASSERT_NE(avatar, placeholder);
    d.Step(80);
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.0"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return Picture({{"ref", "HomePage.profileImage"}}) == avatar;
    })) << "the home page shows "
        << Picture({{"ref", "HomePage.profileImage"}});
    Shot("home_with_avatar.png");

    // The second battle: the player's panel has the new picture; the player quits and loses.
    EnterBattle102();
    const std::string quitRoom = d.Text({{"ref", "GameplayScreen.roomCodeText"}});
    EXPECT_NE(quitRoom, wonRoom);
    std::string botName;
    EXPECT_TRUE(d.StepUntil([&] {
        return !(botName = d.Text({{"ref", "GameplayScreen._opponentPlayer.username"}})).empty();
    })) << "the opponent's panel never showed a name";
    ASSERT_TRUE(d.StepUntil([&] {
        return Picture({{"ref", "GameplayScreen._selfPlayer.profilePic"}}) == avatar;
    })) << "the panel shows "
        << Picture({{"ref", "GameplayScreen._selfPlayer.profilePic"}});
    EXPECT_NE(avatar, firstPanel);
    Shot("match_with_avatar.png");
    // Quitting once the match is on (the first turn is the player's): leaving before the start
    // would only return the fee.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"ref", "GameplayScreen._selfPlayer.diceButton"}});
    })) << d.OutputTail();
    Tap({{"handler", "GameplayScreen.OnSettingsButton"}});
    Tap({{"handler", "SettingsPopupUI.OnQuitButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"handler", "GenericPopup.OnYesButton"}}); }));
    Tap({{"handler", "GenericPopup.OnYesButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); })) << d.OutputTail();

    // The history: both battles, each with its result.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.3"}});
    Tap({{"handler", "UISettingsPage.OnBattleHistoryButton"}});
    const std::vector<std::string> labels = {"roomCode", "winningAmount", "entryAmount"};
    const std::vector<std::string> markers = {"wonObjectSelf", "lostObject"};
    std::vector<std::map<std::string, std::string>> battles;
    ASSERT_TRUE(d.StepUntil([&] {
        return (battles = Rows("UIBattleHistoryItem", labels, markers)).size() == 2;
    })) << battles.size()
        << " rows\n"
        << d.OutputTail();
    std::map<std::string, std::map<std::string, std::string>> byRoom;
    for (const auto& row : battles) byRoom[row.at("roomCode")] = row;
    ASSERT_EQ(byRoom.count(wonRoom), 1u) << wonRoom;
    ASSERT_EQ(byRoom.count(quitRoom), 1u) << quitRoom;
    EXPECT_EQ(byRoom[wonRoom]["wonObjectSelf"], "on");
    EXPECT_EQ(byRoom[wonRoom]["lostObject"], "off");
    EXPECT_EQ(byRoom[wonRoom]["winningAmount"], " 17");
    EXPECT_EQ(byRoom[quitRoom]["wonObjectSelf"], "off");
    EXPECT_EQ(byRoom[quitRoom]["lostObject"], "on");
    EXPECT_EQ(byRoom[quitRoom]["entryAmount"], " 10");
    Shot("game_history.png");

    // The lost battle's detail: the bot under the name it played with, and the prize it won.
    std::string quitRow;
    for (const auto& match : d.Call({{"cmd", "find"}, {"ref", "UIBattleHistoryItem.roomCode"}, {"all", true}})
                                 .value("matches", json::array()))
        if (d.Text({{"ref", "UIBattleHistoryItem.roomCode"}, {"within", match.value("owner", "")}}) ==
            quitRoom)
            quitRow = match.value("owner", "");
    ASSERT_FALSE(quitRow.empty());
    Tap({{"ref", "UIBattleHistoryItem.button"}, {"within", quitRow}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIBattleHistoryDetailPage.roomCode"}}) == quitRoom;
    }));
    EXPECT_EQ(d.Text({{"ref", "UIBattleHistoryDetailPage.usernameOpponent"}}), botName);
    EXPECT_EQ(d.Text({{"ref", "UIBattleHistoryDetailPage.winningAmountOpponent"}}), " 17");
    EXPECT_EQ(d.Text({{"ref", "UIBattleHistoryDetailPage.usernameSelf"}}), "tester");
    EXPECT_EQ(d.Text({{"ref", "UIBattleHistoryDetailPage.winningAmountSelf"}}), " 0");
    Shot("battle_history_detail.png");
    Tap({{"handler", "UIBattleHistoryDetailPage.OnBackButton"}});
    Tap({{"handler", "UIGameHistoryPage.OnBackButton"}});

    // The ledger, newest first: both entry fees and the prize beside the deposit.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.4"}});
    std::string firstDeposit;
    ASSERT_TRUE(d.StepUntil([&] {
        return (firstDeposit = d.Text({{"ref", "UIWalletPage.depositAmount"}})).find("14") !=
               std::string::npos;
    })) << "the deposit balance after ₹500 added and two ₹9 fees: "
        << firstDeposit;
    Tap({{"handler", "UIWalletPage.OnTransactionsButton"}});
    // An entry fee is one row for each balance it was taken from.
    const std::string deposit = "Money added | Order #" + std::to_string(status["data"]["id"].get<int64_t>());
    std::multiset<std::string> seen;
    EXPECT_TRUE(d.StepUntil([&] {
        seen.clear();
        for (const auto& row : Rows("UITransactionItem", {"title", "subtitle", "amount"})) {
            const std::string& subtitle = row.at("subtitle");
            if (subtitle.find(" #") != std::string::npos)
                seen.insert(row.at("title") + " | " + subtitle.substr(0, subtitle.find(" \xC2\xB7")));
        }
        return seen.count("Entry fee | Battle #102") >= 2 && seen.count("Winnings | Room " + wonRoom) == 1 &&
               seen.count(deposit) == 1;
    })) <<
        [&] {
            std::string rows;
            for (const auto& row : seen) rows += row + "\n";
            return rows;
        }();
    Shot("transactions.png");

    // Settings with the new picture, then logout: the sign-in page, no stored token, and the
    // service refuses the old one.
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.3"}});
    ASSERT_TRUE(d.StepUntil([&] { return Picture({{"ref", "UISettingsPage.profileImage"}}) == avatar; }));
    Shot("settings.png");
    const std::string token = StoredToken();
    ASSERT_EQ(token.size(), 64u) << "no session token in the preferences";
    json before = CallWithToken("profile/details", token);
    ASSERT_TRUE(before.value("success", false)) << "the token works before the logout";
    Tap({{"handler", "UISettingsPage.OnLogoutButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << d.OutputTail();
    d.Step(10);
    EXPECT_EQ(StoredToken(), "");
    {
        std::ifstream in(ClientDir() / "player_prefs");
        std::stringstream prefs;
        prefs << in.rdbuf();
        EXPECT_EQ(prefs.str().find(token), std::string::npos) << "the old token is still stored";
    }
    json after = CallWithToken("profile/details", token);
    EXPECT_FALSE(after.value("success", true));
    EXPECT_EQ(after.value("err_code", ""), "UNAUTHORIZED_ACCESS") << after.dump();

    // The second test account signs in on the same client: its own name and balances, never a
    // frame of the first account's.
    d.SignIn("9999999998");
    // As soon as the lobby takes taps.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIBottomTabbar.OnSelectedTab.4"}}) &&
               !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
    })) << d.OutputTail();
    d.Call({{"cmd", "tap"}, {"handler", "UIBottomTabbar.OnSelectedTab.4"}});
    std::vector<std::string> shown;
    ASSERT_TRUE(d.StepUntil([&] {
        shown.push_back(d.Text({{"ref", "UIWalletPage.depositAmount"}}));
        return shown.back() == " 1000";
    })) << "\""
        << shown.back() << "\"";
    for (const auto& deposit : shown) EXPECT_NE(deposit, firstDeposit) << "the first account's balance";
    Tap({{"handler", "UIBottomTabbar.OnSelectedTab.3"}});
    EXPECT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UISettingsPage.nameText"}}) == "Second Tester";
    })) << d.Text({{"ref", "UISettingsPage.nameText"}});
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
