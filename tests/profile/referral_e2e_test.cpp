// Refer and earn end to end: a second player signs up with the first player's code, adds money
// through the service's checkout and plays a paid battle against a bot on the game socket (the
// reward waits for that match); the first player's headless client, driven over the
// automation driver against the reference service on loopback, then shows the reward in the
// referrals, a notification whose action opens the wallet, and the balance with the reward.
// Screenshots go to <build>/screenshots/profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::BuildMultipart;
using Kelmir::Server::Testing::LoopbackGet;
using Kelmir::Server::Testing::LoopbackPost;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "profile";

class ReferralE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.botWaitMs = 50;  // the friend's battle gets its bot at once, and the bot plays fast
        options.extraArgs = {"--bot-delay-ms", "1", "--start-delay-ms", "0"};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
        d.SignIn("9999999999");  // the seeded player: 1000 deposit, 100 bonus, 50 cashback
        ASSERT_TRUE(d.StepUntil([&] { return Number(d.Text({{"ref", "HomePage.amountLbl"}})) > 0; }));
    }
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    static double Number(const std::string& label) {
        auto pos = label.find_last_of(' ');
        if (pos == std::string::npos || pos + 1 >= label.size()) return -1;
        return std::atof(label.c_str() + pos + 1);
    }
    json Post(const std::string& op, const json& body, const std::string& token = {}) {
        auto answer = LoopbackPost(server.Port(), "/api/v1/" + op, body.dump(), {{"Authorization", token}});
        return json::parse(answer.body, nullptr, false);
    }
    // The second player, on a device of their own: signs up with `code` and pays a deposit.
    void FriendSignsUpAndAddsMoney(const std::string& code, int rupees) {
        const std::string mobile = "9811100001";
        ASSERT_TRUE(Post("auth/login", {{"mobile", mobile}}).value("success", false));
        auto otp = json::parse(LoopbackGet(server.Port(), "/dev/otp?mobile=" + mobile).body);
        auto verified = Post("auth/verify-otp",
                             {{"mobile", mobile}, {"otp", otp["data"]["otp"]}, {"state", "Karnataka"}});
        const std::string token = verified["data"].value("auth_token", "");
        ASSERT_FALSE(token.empty()) << verified.dump();
        auto form =
            BuildMultipart({{"username", "friend_one"}, {"fullname", "Friend One"}, {"referral_code", code}});
        auto edited = json::parse(LoopbackPost(server.Port(), "/api/v1/profile/edit", form.body,
                                               {{"Authorization", token}, {"Content-Type", form.contentType}})
                                      .body);
        ASSERT_TRUE(edited.value("success", false)) << edited.dump();
        auto order = Post("payment/add-money", {{"amount", rupees}}, token);
        ASSERT_TRUE(order.value("success", false)) << order.dump();
        const std::string url = order["data"]["checkout_url"];
        const std::string path = url.substr(url.find("/checkout/"));
        // What the checkout page's pay button posts.
        auto paid = LoopbackPost(server.Port(), path + "/pay",
                                 "order_id=" + order["data"]["order_id"].get<std::string>(),
                                 {{"Content-Type", "application/x-www-form-urlencoded"}});
        ASSERT_EQ(paid.status, 200) << paid.body;
        friendToken = token;
    }
    // The friend's first paid match: a two-seat quick battle against a bot, played to its end.
    void FriendPlaysAPaidBattle() {
        Kelmir::Server::Testing::MatchPlayer player(server.Port(), "9811100001");
        player.sessionToken = friendToken;
        player.userId = Post("profile/details", json::object(), friendToken)["data"].value("id", int64_t{0});
        ASSERT_TRUE(player.StartGame(QuickPaidBattle));
        ASSERT_TRUE(player.Join());
        ASSERT_TRUE(player.PlayToEnd());
        ASSERT_TRUE(player.over);
    }
    static constexpr int QuickPaidBattle = 202;  // ₹10, two seats
    std::string friendToken;
    void Tab(int index) {
        d.Call({{"cmd", "tap"}, {"handler", "UIBottomTabbar.OnSelectedTab." + std::to_string(index)}});
        d.Step(10);
    }
    void Shot(const std::string& name) {
        d.Step(40);
        d.Screenshot(name);
    }

    // Members are destroyed in reverse order, so the driver session goes before the server it
    // talks to and the directory its client was given.
    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(ReferralE2E, AFriendsFirstPaidMatchBringsTheRewardTheNotificationAndTheBalance) {
    const double before = Number(d.Text({{"ref", "HomePage.amountLbl"}}));
    Tab(2);
    ASSERT_TRUE(d.StepUntil([&] { return !d.Text({{"ref", "UIReferAndEarnPage.referCodeText"}}).empty(); }));
    const std::string code = d.Text({{"ref", "UIReferAndEarnPage.referCodeText"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIReferAndEarnPage.noMoreData"}}); }));
    EXPECT_FALSE(d.Active({{"ref", "UIReferredUserItem.nameText"}})) << "nobody yet";

    FriendSignsUpAndAddsMoney(code, 200);
    FriendPlaysAPaidBattle();

    // Home again: the bell counts the reward's notification.
    Tab(0);
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "HomePage.notificationBadge"}});
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "HomePage.notificationBadge"}}), "1");
    ASSERT_TRUE(d.StepUntil([&] {
        return Number(d.Text({{"ref", "HomePage.amountLbl"}})) == before + 50;
    })) << d.Text({{"ref", "HomePage.amountLbl"}});

    Tab(2);
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIReferredUserItem.nameText"}}) == "Friend One";
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "UIReferredUserItem.amount"}}),
              "<size=36><voffset=2><sprite=0/></voffset></size>  50");
    EXPECT_FALSE(d.Active({{"ref", "UIReferredUserItem.depositPending"}}));
    EXPECT_FALSE(d.Active({{"ref", "UIReferredUserItem.rewardPending"}}));
    EXPECT_EQ(Number(d.Text({{"ref", "UIReferAndEarnPage.totalRewardText"}})), 50);
    Shot("refer_and_earn.png");

    Tab(1);
    Shot("leaderboard.png");

    Tab(0);
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnNotificationButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UINotificationItem.title"}}) == "Referral reward";
    })) << d.OutputTail();
    EXPECT_NE(d.Text({{"ref", "UINotificationItem.desc"}}).find("friend_one"), std::string::npos);
    Shot("notifications.png");
    d.Call({{"cmd", "tap"}, {"ref", "UINotificationItem.button"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWalletPage.bonusAmount"}}) == " 150";
    })) << d.Text({{"ref", "UIWalletPage.bonusAmount"}})
        << "\n"
        << d.OutputTail();
    Shot("wallet_with_reward.png");
}

}  // namespace
