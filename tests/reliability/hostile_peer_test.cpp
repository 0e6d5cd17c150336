// Hostile peers against a running ludo-server: garbage, invalid UTF-8, frames and bodies over the
// limits, deeply nested JSON, wrong types in every field, floods. Each is refused or cut off, and
// the service keeps serving everyone else.
#include <string>

#include <gtest/gtest.h>

#include "tests/reliability/match_player.h"
#include "tests/reliability/ws_test_client.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Server::Testing {
namespace {

using Json = nlohmann::json;

struct HostilePeers : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.Error(); }
    // The service still answers a well-behaved caller.
    void ExpectHealthy() {
        auto health = LoopbackGet(server.Port(), "/health");
        EXPECT_EQ(health.status, 200);
        EXPECT_TRUE(server.Running());
    }
    ServerProcess server;
};

TEST_F(HostilePeers, BadRestBodiesAreRefusedWithoutHarm) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"garbage", "\x01\x02 not json at all \xff"},
        {"invalid UTF-8 in a string", "{\"mobile\":\"99\xc3\x28\"}"},
        {"deeply nested arrays", std::string(1'000'000, '[')},
        {"deeply nested objects",
         [] {
             std::string s;
             for (int i = 0; i < 100'000; ++i) s += "{\"a\":";
             return s;
         }()},
        {"wrong types", R"({"mobile":{"x":[1,2]},"otp":[],"battle_id":{"id":1}})"},
        {"empty", ""},
    };
    for (const auto& k : cases) {
        auto response = LoopbackPost(server.Port(), "/api/v1/auth/login", k.body);
        EXPECT_EQ(response.status, 200) << k.what;
        auto envelope = Json::parse(response.body, nullptr, false);
        EXPECT_FALSE(envelope.value("success", true)) << k.what << ": " << response.body;
    }
    // Over the body limit: refused before it is read whole.
    auto huge = LoopbackPost(server.Port(), "/api/v1/auth/login", std::string(5 * 1024 * 1024, ' '));
    EXPECT_EQ(huge.status, 413);
    ExpectHealthy();
}

TEST_F(HostilePeers, BadGameFramesAreAnsweredOrCutOff) {
    const struct {
        const char* what;
        std::string frame;
        bool binary;
        bool cutOff;  // the service closes the socket rather than answering
    } cases[] = {
        {"garbage", "\x01\x02garbage", false, false},
        {"invalid UTF-8", "[\"Init\",\"\xc3\x28\"]", false, true},
        {"deep nesting", std::string(60'000, '['), false, false},
        {"wrong types everywhere", R"(["Init",{"user_id":[],"room_id":{},"token":7,"room_size":"x"}])", false,
         true},
        {"event before Init", R"(["RollDice",{}])", false, false},
        {"unknown event", R"(["Explode",{}])", false, false},
        {"binary frame", "[\"Ping\",{}]", true, true},
        {"frame over the limit", std::string(70 * 1024, 'x'), false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        WsTestClient client;
        ASSERT_TRUE(client.Connect(server.Port(), "/game"));
        client.SendRaw(k.frame, k.binary);
        auto answer = client.Next(5000);
        if (k.cutOff) {
            // An error may come first; then the socket ends.
            for (int i = 0; answer && i < 3; ++i) answer = client.Next(5000);
            EXPECT_FALSE(answer);
        } else {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->first, "Error");
            EXPECT_TRUE(client.Emit("Ping", {{"sTime", 5}}));  // still usable
            auto pong = client.Next(5000);
            ASSERT_TRUE(pong);
            EXPECT_EQ(pong->first, "Pong");
        }
    }
    ExpectHealthy();
}

TEST_F(HostilePeers, AFloodIsCutOffAndOthersPlayOn) {
    MatchPlayer player(server.Port(), "9999999999");
    ASSERT_TRUE(player.SignIn());
    WsTestClient flood;
    ASSERT_TRUE(flood.Connect(server.Port(), "/game"));
    int sent = 0;
    for (; sent < 10'000 && flood.SendRaw(R"(["Ping",{"sTime":1}])"); ++sent) {
    }
    bool closed = false;
    for (int i = 0; i < 20'000 && !closed; ++i) closed = !flood.Next(5000);
    EXPECT_TRUE(closed) << "a flooding socket was left open";
    ASSERT_TRUE(player.StartGame(201));  // free quick battle against a bot
    EXPECT_TRUE(player.Join());
    EXPECT_EQ(player.Step(), "VERIFIED");
    ExpectHealthy();
}

}  // namespace
}  // namespace Kelmir::Server::Testing
