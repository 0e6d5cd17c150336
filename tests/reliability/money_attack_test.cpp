// The money and identity attacks on a running ludo-server, over loopback REST and the game socket:
// a referral farm on the referrer's own phone and on phones of its own, a PAN claimed first by
// someone else, and a restricted region left by renewing the login as another state. Each is
// refused at its cause, and afterwards every balance still equals its ledger.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/reliability/books_audit.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

using Json = nlohmann::json;

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10

class MoneyAttack : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        options.memoryDatabase = false;  // the books are read from the file afterwards
        options.botWaitMs = 50;
        // A cap of two referral rewards a day, so a short farm already meets it.
        options.extraArgs = {"--bot-delay-ms", "1", "--start-delay-ms",       "0",
                             "--dice-seed",    "7", "--referral-max-per-day", "2"};
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("ludo-money-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.dataDir);
        ASSERT_TRUE(server.Start(options)) << server.Error();
    }
    void TearDown() override {
        server.Stop();
        const Books books = AuditBooks(options.dataDir / "ludo.db");
        EXPECT_TRUE(books.balanced) << books.problems;
        std::filesystem::remove_all(options.dataDir);
    }
    Json Post(const std::string& op, const Json& body, const std::string& token = {}) {
        HeaderList headers;
        if (!token.empty()) headers.emplace_back("Authorization", token);
        return Json::parse(LoopbackPost(server.Port(), "/api/v1/" + op, body.dump(), headers).body, nullptr,
                           false);
    }
    // A sign-in with the code from the outbox, from a device and a state: the verify answer's data.
    Json SignIn(const std::string& mobile, const std::string& udid, const std::string& state) {
        EXPECT_EQ(Post("auth/login", {{"mobile", mobile}})["success"], true);
        auto outbox =
            Json::parse(LoopbackGet(server.Port(), "/dev/otp?mobile=" + mobile).body, nullptr, false);
        return Post(
            "auth/verify-otp",
            {{"mobile", mobile}, {"otp", outbox["data"]["otp"]}, {"udid", udid}, {"state", state}})["data"];
    }
    // Rupees added through the stand-in checkout, its pay button pressed.
    void AddMoney(const std::string& token, int rupees) {
        Json order = Post("payment/add-money", {{"amount", rupees}}, token);
        ASSERT_EQ(order["success"], true) << order.dump();
        const std::string url = order["data"]["checkout_url"];
        const auto paid = LoopbackPost(server.Port(), url.substr(url.find("/checkout/")) + "/pay",
                                       "order_id=" + order["data"]["order_id"].get<std::string>(),
                                       {{"Content-Type", "application/x-www-form-urlencoded"}});
        ASSERT_EQ(paid.status, 200) << paid.body;
    }
    // A new number that signs up with `code` on device `udid`, adds the minimum and plays one paid
    // battle against a bot.
    void FarmedFriend(int serial, const std::string& udid, const std::string& code) {
        const std::string mobile = "93000000" + std::string(serial < 10 ? "0" : "") + std::to_string(serial);
        const std::string token = SignIn(mobile, udid, "Karnataka")["auth_token"];
        ASSERT_FALSE(token.empty());
        auto form = BuildMultipart({{"username", "farm" + std::to_string(serial)},
                                    {"fullname", "Farm Friend"},
                                    {"referral_code", code}});
        auto edited = Json::parse(LoopbackPost(server.Port(), "/api/v1/profile/edit", form.body,
                                               {{"Authorization", token}, {"Content-Type", form.contentType}})
                                      .body,
                                  nullptr, false);
        ASSERT_EQ(edited["success"], true) << edited.dump();
        AddMoney(token, 100);
        MatchPlayer player(server.Port(), mobile);
        player.sessionToken = token;
        player.userId = Post("profile/details", Json::object(), token)["data"].value("id", int64_t{0});
        ASSERT_TRUE(player.StartGame(QuickPaidBattle));
        ASSERT_TRUE(player.Join());
        ASSERT_TRUE(player.PlayToEnd());
        ASSERT_TRUE(player.over);
    }
    double Bonus(const std::string& token) {
        return Post("wallet/details", Json::object(), token)["data"].value("bonus_balance", -1.0);
    }

    ServerOptions options;
    ServerProcess server;
};

TEST_F(MoneyAttack, AReferralFarmEarnsNothingOnTheReferrersPhoneAndIsCappedOnOthers) {
    std::string referrer = SignIn("9999999999", "referrer-phone", "Karnataka")["auth_token"];
    const std::string code = Post("profile/details", Json::object(), referrer)["data"]["referral_code"];
    const double before = Bonus(referrer);
    FarmedFriend(0, "referrer-phone", code);
    EXPECT_EQ(Bonus(referrer), before) << "a second number on the referrer's own phone";
    for (int i = 1; i < 4; ++i) FarmedFriend(i, "phone-" + std::to_string(i), code);
    EXPECT_EQ(Bonus(referrer), before + 2 * 50) << "the day's cap, however many friends";
}

TEST_F(MoneyAttack, APanClaimedFirstDoesNotLockItsOwnerOut) {
    auto ready = [&](const std::string& mobile, const std::string& name) {
        std::string token = SignIn(mobile, "phone-" + mobile, "Karnataka")["auth_token"];
        auto form = BuildMultipart({{"username", "u" + mobile}, {"fullname", name}});
        LoopbackPost(server.Port(), "/api/v1/profile/edit", form.body,
                     {{"Authorization", token}, {"Content-Type", form.contentType}});
        return token;
    };
    const std::string squatter = ready("9400000001", "Some One");
    const std::string owner = ready("9400000002", "Meera Shah");
    Json first = Post("verifications/pan-validate", {{"pan_no", "MEERA1234S"}}, squatter);
    EXPECT_EQ(first["data"]["pan_status"], "PENDING") << "its form alone verifies nothing";
    Json second = Post("verifications/pan-validate", {{"pan_no", "MEERA1234S"}}, owner);
    EXPECT_EQ(second["success"], true) << second.dump();
    EXPECT_EQ(second["data"]["pan_status"], "PENDING");
    for (const auto& token : {squatter, owner})
        EXPECT_EQ(Post("wallet/details", Json::object(), token)["data"]["can_withdrawal"], false);
}

TEST_F(MoneyAttack, ARestrictedRegionIsNotLeftByRenewingTheLoginElsewhere) {
    std::string token = SignIn("9999999999", "phone", "Assam")["auth_token"];
    Json renewed = Post("auth/validate-login", {{"state", "Karnataka"}}, token);
    ASSERT_EQ(renewed["success"], true);
    token = renewed["data"]["auth_token"];
    EXPECT_EQ(Post("game/start", {{"battle_id", std::to_string(QuickPaidBattle)}}, token)["err_code"],
              "LOCATION_RESTRICTED");
    EXPECT_EQ(Post("payment/add-money", {{"amount", 100}}, token)["err_code"], "DEPOSIT_NOT_ALLOWED");
    EXPECT_NE(server.Output().find("within a session in \"Assam\""), std::string::npos) << "and it is logged";
    // Without any location at all, a new number gets no paid play either.
    std::string unknown = SignIn("9400000009", "other-phone", "")["auth_token"];
    EXPECT_EQ(Post("payment/add-money", {{"amount", 100}}, unknown)["err_code"], "DEPOSIT_NOT_ALLOWED");
}

}  // namespace
}  // namespace Kelmir::Server::Testing
