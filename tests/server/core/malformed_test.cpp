// Requests that are not what an operation expects get the envelope with a clear message, never a
// crash or a bare error page.
#include <gtest/gtest.h>

#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

using MalformedTest = RestFixture;

// Sends requests the service cannot use over loopback HTTP and checks that they are refused in a
// defined form. The first test walks a table of operation, raw body and expected err_code with one
// signed-in session; the second looks at refusals told by the HTTP status itself. Both end with an
// ordinary call that has to succeed, so a request that broke the service shows up there.
TEST_F(MalformedTest, EveryBadBodyGetsTheEnvelope) {
    std::string token = SignIn("9999999999");
    struct Case {
        const char* op;
        std::string body;
        const char* errCode;
    };
    // 18446744073709551615 is the largest unsigned 64-bit value and 9223372036854775808 is one
    // more than a signed 64-bit integer holds, so a cast without a range check would give another
    // number. 104.0 is refused although its value is whole.
    const Case cases[] = {
        {"auth/login", "not json", "BAD_REQUEST"},
        {"auth/login", "[1,2,3]", "BAD_REQUEST"},
        {"auth/login", "{\"mobile\": {\"a\": 1}}", "BAD_REQUEST"},
        {"auth/login", "{\"mobile\": 98765.5}", "BAD_REQUEST"},
        {"auth/verify-otp", "{\"mobile\": \"9999999999\", \"otp\": [1]}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": {}}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": \"101; DROP TABLE users\"}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": \"-5\"}", "BAD_REQUEST"},
        {"game/battles", "{\"game_id\": true}", "BAD_REQUEST"},
        {"game/history", "{\"page\": \"x\"}", "BAD_REQUEST"},
        // Whole numbers only, range-checked before any cast.
        {"game/start", "{\"battle_id\": 101.9}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": 104.0}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": 1e300}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": -1e300}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": 18446744073709551615}", "BAD_REQUEST"},
        {"game/start", "{\"battle_id\": 9223372036854775808}", "BAD_REQUEST"},
        {"game/battles", "{\"game_id\": 1.5}", "BAD_REQUEST"},
        {"auth/login", "{\"mobile\": 18446744073709551615}", "BAD_REQUEST"},
        {"game/history", "{\"page\": 1e300}", "BAD_REQUEST"},
        {"menu/home", "{\"unclosed\": ", "BAD_REQUEST"},
        {"no/such/operation", "{}", "NOT_FOUND"},
    };
    for (const auto& c : cases) {
        auto response = PostRaw(c.op, c.body, {{"Authorization", token}});
        // A refused operation, even an unknown one, still answers 200; the failure is told by the
        // envelope.
        ASSERT_EQ(response.status, 200) << c.op << " " << c.body;
        // With exceptions off, a body that is not JSON parses to a discarded value, which the
        // is_object() check then reports.
        Json envelope = Json::parse(response.body, nullptr, false);
        ASSERT_TRUE(envelope.is_object()) << response.body;
        if (*c.errCode) {
            EXPECT_FALSE(envelope["success"].get<bool>()) << c.op << " " << c.body;
            EXPECT_EQ(envelope["err_code"], c.errCode) << c.op << " " << c.body << " -> " << response.body;
            EXPECT_FALSE(envelope["msg"].get<std::string>().empty());
        }
    }
    // The users table is still there and the service still answers.
    EXPECT_TRUE(Post("profile/details", Json::object(), token)["success"].get<bool>());
}

TEST_F(MalformedTest, OversizedAndWrongMethodRequests) {
    // 5 MiB of blanks is refused for its size with 413, not with BAD_REQUEST in a 200 answer.
    auto huge = PostRaw("auth/login", std::string(5 * 1024 * 1024, ' '));
    EXPECT_EQ(huge.status, 413);
    auto wrongMethod = LoopbackRequest(port, "DELETE", "/api/v1/auth/login");
    EXPECT_EQ(wrongMethod.status, 405);
    // The default is true, so an envelope without the field fails here too.
    EXPECT_FALSE(Json::parse(wrongMethod.body, nullptr, false).value("success", true));
    EXPECT_EQ(LoopbackGet(port, "/game").status, 404) << "no socket endpoint registered in this fixture";
    EXPECT_TRUE(Post("auth/init")["success"].get<bool>());
}

}  // namespace
}  // namespace Kelmir::Server::Testing
