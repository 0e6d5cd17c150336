// ludo-server as a real program: start on port 0, the dev sign-in flow, and data that survives a
// killed process.
#include "tests/server/support/server_process.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/server/support/loopback_http.h"

namespace Kelmir::Server::Testing {
namespace {

using Json = nlohmann::json;

Json Post(const ServerProcess& server, const std::string& op, const Json& body,
          const std::string& token = {}) {
    auto response = LoopbackPost(server.Port(), "/api/v1/" + op, body.dump(), {{"Authorization", token}});
    EXPECT_EQ(response.status, 200) << op;
    return Json::parse(response.body, nullptr, false);
}

std::string SignIn(const ServerProcess& server, const std::string& mobile) {
    EXPECT_TRUE(Post(server, "auth/login", {{"mobile", mobile}})["success"].get<bool>());
    auto outbox = Json::parse(LoopbackGet(server.Port(), "/dev/otp?mobile=" + mobile).body, nullptr, false);
    Json verified = Post(server, "auth/verify-otp", {{"mobile", mobile}, {"otp", outbox["data"]["otp"]}});
    EXPECT_TRUE(verified["success"].get<bool>()) << verified.dump();
    return verified["data"]["auth_token"].get<std::string>();
}

TEST(ServerProcess, DevAccountSignsInAndSeesItsWallet) {
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    EXPECT_NE(server.Port(), 0);
    Json init = Post(server, "auth/init", Json::object());
    EXPECT_EQ(init["data"]["lobby_url"], server.WsUrl("/lobby"));

    std::string token = SignIn(server, "9999999999");
    Json wallet = Post(server, "wallet/details", Json::object(), token);
    EXPECT_DOUBLE_EQ(wallet["data"]["total_balance"].get<double>(), 1150.0);
    Json start = Post(server, "game/start", {{"battle_id", "102"}}, token);
    EXPECT_EQ(start["data"]["socket_url"], server.WsUrl("/game"));
    EXPECT_EQ(server.Output().find(token), std::string::npos) << "a session token reached the log";
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProcess, AccountsSurviveAKilledServer) {
    ServerProcess first;
    ServerOptions options;
    options.memoryDatabase = false;
    options.dataDir = std::filesystem::temp_directory_path() / ("ludo-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataDir);
    ASSERT_TRUE(first.Start(options)) << first.Error();
    std::string token = SignIn(first, "9123456780");
    int64_t id = Post(first, "profile/details", Json::object(), token)["data"]["id"].get<int64_t>();
    first.Kill();

    ServerProcess second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    Json profile = Post(second, "profile/details", Json::object(), token);
    ASSERT_TRUE(profile["success"].get<bool>()) << profile.dump();
    EXPECT_EQ(profile["data"]["id"].get<int64_t>(), id);
    second.Stop();
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
