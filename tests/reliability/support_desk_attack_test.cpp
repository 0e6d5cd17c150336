// ludo-server's support desk under attack: one account flooding it with pictures, and the attacks
// its loopback rule invites (a page that rebinds its own name to this machine, a local proxy that
// makes every visitor look local, a page that frames the desk). Each runs a bounded number of
// requests against a real service on 127.0.0.1.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/test_pictures.h"

namespace Kelmir::Server::Testing {
namespace {

using nlohmann::json;

constexpr const char* Question = "Where is my deposit of 500?";

class SupportDeskAttack : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void Start(std::vector<std::string> extraArgs = {}) {
        ServerOptions options;
        options.extraArgs = std::move(extraArgs);
        ASSERT_TRUE(server.Start(options)) << server.Error();
        port = server.Port();
        desk = "127.0.0.1:" + std::to_string(port);
    }
    // The player's message, with a picture when `picture` is not empty: the envelope.
    json Send(MatchPlayer& player, const std::string& message, const std::string& picture = {}) {
        MultipartBody form = BuildMultipart({{"message", message}, {"latest_id", "0"}},
                                            picture.empty() ? "" : "file", "a.png", picture);
        auto response =
            LoopbackPost(port, "/api/v1/support/ticket/send-message", form.body,
                         {{"Authorization", player.sessionToken}, {"Content-Type", form.contentType}});
        json envelope = json::parse(response.body, nullptr, false);
        return envelope.is_object() ? envelope : json::object();
    }
    static std::string Header(const LoopbackResponse& response, const std::string& name) {
        const std::string key = "\r\n" + name + ": ";
        size_t at = response.head.find(key);
        if (at == std::string::npos) return {};
        at += key.size();
        return response.head.substr(at, response.head.find("\r\n", at) - at);
    }

    size_t Uploads() const {
        std::error_code ec;
        const auto dir = server.DataDir() / "uploads";
        if (!std::filesystem::exists(dir, ec)) return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

    ServerProcess server;
    uint16_t port = 0;
    std::string desk;  // the Host the desk answers: its configured address
};

// One account sends picture after picture: the service keeps the ticket's and the day's share,
// and while the disk is short of its reserve it takes no picture at all. Each refusal says why,
// stores nothing, and leaves text messages working.
TEST_F(SupportDeskAttack, PictureFloodStopsAtTheLimits) {
    const std::string picture = PngPicture(64, 64);
    ASSERT_FALSE(picture.empty());
    // A byte limit of whole kilobytes that holds two and a half such pictures, or a little more.
    const size_t limitKb = (picture.size() * 5 / 2 + 1023) / 1024;
    const std::string limit = std::to_string(limitKb * 1024);
    const size_t fit = limitKb * 1024 / picture.size();
    const std::string kb = std::to_string(limitKb) + " KB";
    struct Case {
        std::vector<std::string> args;
        size_t sends;
        size_t accepted;
        std::string errCode, msg;
    };
    const Case cases[] = {
        {{},
         40,
         10,
         "PICTURE_LIMIT",
         "You can attach at most 10 pictures to one conversation, please describe the rest in words"},
        {{"--support-ticket-picture-bytes", limit},
         5,
         fit,
         "PICTURE_LIMIT",
         "The pictures of this conversation may take at most " + kb + ", please describe the rest in words"},
        {{"--support-daily-pictures", "3"},
         5,
         3,
         "PICTURE_LIMIT",
         "You can send at most 3 pictures a day, please try again tomorrow"},
        {{"--support-daily-picture-bytes", limit},
         5,
         fit,
         "PICTURE_LIMIT",
         "You can send at most " + kb + " of pictures a day, please try again tomorrow"},
        {{"--upload-reserve-bytes", "4000000000000000000"},
         3,
         0,
         "UPLOADS_UNAVAILABLE",
         "Pictures cannot be received just now, please try again later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("defaults") : c.args[0]);
        Start(c.args);
        MatchPlayer player(port, "9999999999");
        ASSERT_TRUE(player.SignIn());
        size_t accepted = 0;
        json refused;
        for (size_t i = 0; i < c.sends; ++i) {
            json answer = Send(player, "receipt " + std::to_string(i), picture);
            if (answer.value("success", false))
                ++accepted;
            else
                refused = answer;
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(refused.value("err_code", ""), c.errCode);
        EXPECT_EQ(refused.value("msg", ""), c.msg);
        EXPECT_EQ(Uploads(), c.accepted) << "a refused picture was stored";
        EXPECT_TRUE(Send(player, "the rest in words").value("success", false));
        if (c.errCode == "UPLOADS_UNAVAILABLE") {
            // Profile pictures are uploads too.
            MultipartBody form = BuildMultipart({{"username", "tester"}, {"fullname", "Test User"}},
                                                "profile_pic", "me.png", picture);
            auto edit =
                LoopbackPost(port, "/api/v1/profile/edit", form.body,
                             {{"Authorization", player.sessionToken}, {"Content-Type", form.contentType}});
            EXPECT_EQ(json::parse(edit.body, nullptr, false).value("err_code", ""), "UPLOADS_UNAVAILABLE");
            EXPECT_EQ(Uploads(), 0u);
        }
        server.Stop();
    }
}

// A page of another site whose name now points at 127.0.0.1 asks the desk for the open tickets:
// its requests carry its own Host, and get nothing. The desk's own address still works.
TEST_F(SupportDeskAttack, RebindingPageReadsNoTicket) {
    Start();
    MatchPlayer player(port, "9999999999");
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(Send(player, Question).value("success", false));

    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {desk, 200},
        {"evil.example:" + std::to_string(port), 421},
        {"localhost:" + std::to_string(port), 421},
        {desk + ".evil.example", 421},
        {"127.0.0.1", 421},
    };
    for (const auto& c : cases) {
        auto tickets = LoopbackRequest(port, "GET", "/operator/tickets", {}, {{"Host", c.host}});
        EXPECT_EQ(tickets.status, c.status) << c.host;
        EXPECT_EQ(tickets.body.find(Question) != std::string::npos, c.status == 200) << c.host;
        if (c.status == 200) continue;
        auto close = LoopbackRequest(port, "POST", "/operator/close", R"({"ticket_id":1})",
                                     {{"Host", c.host}, {"Content-Type", "application/json"}});
        EXPECT_EQ(close.status, c.status) << c.host;
    }
    // None of the refused closes took effect.
    EXPECT_NE(LoopbackGet(port, "/operator/tickets").body.find(Question), std::string::npos);
}

// Behind a proxy on this machine every visitor's connection comes from 127.0.0.1; a request that
// carries any forwarding header is not local, for the desk and for the development outbox alike.
TEST_F(SupportDeskAttack, ProxiedRequestIsNeverLocal) {
    Start();
    MatchPlayer player(port, "9999999999");
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(Send(player, Question).value("success", false));
    ASSERT_TRUE(LoopbackPost(port, "/api/v1/auth/login", R"({"mobile":"9999999998"})").status == 200);
    ASSERT_EQ(LoopbackGet(port, "/dev/otp?mobile=9999999998").status, 200);

    const HeaderList forwarding[] = {
        {{"X-Forwarded-For", "203.0.113.9"}},
        {{"Forwarded", "for=203.0.113.9;proto=https"}},
        {{"X-Real-IP", "203.0.113.9"}},
        {{"X-Forwarded-Host", desk}},
        {{"Via", "1.1 edge"}},
        {{"x-forwarded-for", "127.0.0.1"}},
    };
    for (const auto& headers : forwarding) {
        const std::string name = headers[0].first;
        EXPECT_EQ(LoopbackRequest(port, "GET", "/operator", {}, headers).status, 404) << name;
        auto tickets = LoopbackRequest(port, "GET", "/operator/tickets", {}, headers);
        EXPECT_EQ(tickets.status, 404) << name;
        EXPECT_EQ(tickets.body.find(Question), std::string::npos) << name;
        HeaderList post = headers;
        post.emplace_back("Content-Type", "application/json");
        EXPECT_EQ(LoopbackRequest(port, "POST", "/operator/close", R"({"ticket_id":1})", post).status, 404)
            << name;
        EXPECT_EQ(LoopbackRequest(port, "GET", "/dev/otp?mobile=9999999998", {}, headers).status, 404)
            << name;
    }
    EXPECT_NE(LoopbackGet(port, "/operator/tickets").body.find(Question), std::string::npos);
}

// The desk may not be framed, and only its own script runs: the checkout's rules, with a fresh
// nonce on every load and no inline handlers in the page.
TEST_F(SupportDeskAttack, DeskCannotBeFramed) {
    Start();
    auto first = LoopbackGet(port, "/operator");
    auto second = LoopbackGet(port, "/operator");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(Header(first, "X-Frame-Options"), "DENY");
    const std::string policy = Header(first, "Content-Security-Policy");
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    const size_t at = policy.find("'nonce-");
    ASSERT_NE(at, std::string::npos) << policy;
    const std::string nonce = policy.substr(at + 7, policy.find('\'', at + 7) - at - 7);
    EXPECT_GE(nonce.size(), 16u);
    EXPECT_NE(first.body.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
    EXPECT_EQ(Header(second, "Content-Security-Policy").find(nonce), std::string::npos) << "nonce reused";
    EXPECT_EQ(first.body.find(" onclick="), std::string::npos) << "an inline handler the policy would block";
    // Its JSON answers and refusals are not to be framed either.
    EXPECT_EQ(Header(LoopbackGet(port, "/operator/tickets"), "X-Frame-Options"), "DENY");
    EXPECT_EQ(
        Header(LoopbackRequest(port, "GET", "/operator", {}, {{"Host", "evil.example"}}), "X-Frame-Options"),
        "DENY");
}

// The desk opened at another configured address (--operator-url) answers there and takes posts
// from that origin only.
TEST_F(SupportDeskAttack, ConfiguredDeskAddressIsTheOneAnswered) {
    Start({"--operator-url", "http://desk.internal:9000/"});
    EXPECT_EQ(LoopbackGet(port, "/operator").status, 421) << "the public address is not the desk's now";
    EXPECT_EQ(LoopbackRequest(port, "GET", "/operator", {}, {{"Host", "DESK.internal:9000"}}).status, 200);
    const HeaderList wrongOrigin = {
        {"Host", "desk.internal:9000"}, {"Content-Type", "application/json"}, {"Origin", server.Url()}};
    EXPECT_EQ(LoopbackRequest(port, "POST", "/operator/close", R"({"ticket_id":1})", wrongOrigin).status,
              403);
    const HeaderList rightOrigin = {{"Host", "desk.internal:9000"},
                                    {"Content-Type", "application/json"},
                                    {"Origin", "http://desk.internal:9000"}};
    auto close = LoopbackRequest(port, "POST", "/operator/close", R"({"ticket_id":1})", rightOrigin);
    EXPECT_EQ(close.status, 200);
    EXPECT_EQ(json::parse(close.body, nullptr, false).value("err_code", ""), "TICKET_NOT_FOUND");
}

}  // namespace
}  // namespace Kelmir::Server::Testing
