// ludo-server as a real program: start on port 0, the dev sign-in flow, and data that survives a
// killed process.
#include "tests/server/support/server_process.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "tests/server/support/loopback_http.h"

namespace Kelmir::Server::Testing {
namespace {

using Json = nlohmann::json;

// Starts the real server program and talks to it over loopback HTTP, checking sign-in, start-up
// refusals and data kept across a kill. Tests start a server, sign in through the small helpers
// here, and pass the returned token to later calls. A wrong status is recorded as a failure
// without stopping the test, and a body that is not JSON parses to a discarded value instead of
// throwing.
Json Post(const ServerProcess& server, const std::string& op, const Json& body,
          const std::string& token = {}) {
    auto response = LoopbackPost(server.Port(), "/api/v1/" + op, body.dump(), {{"Authorization", token}});
    EXPECT_EQ(response.status, 200) << op;
    return Json::parse(response.body, nullptr, false);
}

// The order matters: the login request creates the code, the development outbox reveals it, and
// the verify call trades it for a session token. The server must therefore run in development
// mode.
std::string SignIn(const ServerProcess& server, const std::string& mobile) {
    EXPECT_TRUE(Post(server, "auth/login", {{"mobile", mobile}})["success"].get<bool>());
    auto outbox = Json::parse(LoopbackGet(server.Port(), "/dev/otp?mobile=" + mobile).body, nullptr, false);
    Json verified = Post(server, "auth/verify-otp",
                         {{"mobile", mobile}, {"otp", outbox["data"]["otp"]}, {"state", "Karnataka"}});
    EXPECT_TRUE(verified["success"].get<bool>()) << verified.dump();
    return verified["data"]["auth_token"].get<std::string>();
}

TEST(ServerProcess, DevAccountSignsInAndSeesItsWallet) {
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    EXPECT_NE(server.Port(), 0);
    Json init = Post(server, "auth/init", Json::object());
    // The server picks its own port, so the expected address is built from the port it reported.
    EXPECT_EQ(init["data"]["lobby_url"], server.WsUrl("/lobby"));

    std::string token = SignIn(server, "9999999999");
    Json wallet = Post(server, "wallet/details", Json::object(), token);
    EXPECT_DOUBLE_EQ(wallet["data"]["total_balance"].get<double>(), 1150.0);
    Json start = Post(server, "game/start", {{"battle_id", "102"}}, token);
    EXPECT_EQ(start["data"]["socket_url"], server.WsUrl("/game"));
    // Searches all output so far, after the token was used in two calls.
    EXPECT_EQ(server.Output().find(token), std::string::npos) << "a session token reached the log";
    // Status 0 means the server ended by itself on SIGTERM; a forced kill would give -1.
    EXPECT_EQ(server.Stop(), 0);
}

// Development mode (known accounts with money, the code outbox, foreseeable dice) never listens
// beyond this machine, and no address handed to clients reads 0.0.0.0.
TEST(ServerProcess, RefusesDevelopmentModeAndWildcardAddressesItCannotHandOut) {
    // says is a part of the expected message, so the test also proves that the start failed for
    // the intended reason and not for some other.
    struct Case {
        bool dev;
        std::vector<std::string> args;
        const char* says;
    };
    const Case refused[] = {
        {true, {"--host", "0.0.0.0", "--dice-seed", "7"}, "--dev serves on a loopback address only"},
        {true, {"--host", "192.0.2.1"}, "--dev serves on a loopback address only"},
        {false, {"--host", "0.0.0.0"}, "give --public-url"},
        {false, {"--host", "::"}, "give --public-url"},
        {false, {"--host", "127.0.0.1", "--public-url", "http://0.0.0.0:8080"}, "--public-url must name"},
    };
    for (const auto& c : refused) {
        ServerProcess server;
        ServerOptions options;
        options.dev = c.dev;
        options.extraArgs = c.args;
        // args[1] is the host value, which labels the failing row.
        EXPECT_FALSE(server.Start(options)) << c.args[1];
        EXPECT_NE(server.Error().find(c.says), std::string::npos) << server.Error();
    }
    // With --public-url, that address is what clients get.
    ServerProcess server;
    ServerOptions options;
    options.dev = false;
    // The trailing slash is deliberate: the socket address must join with a single slash, and http
    // must turn into ws.
    options.extraArgs = {"--host", "127.0.0.1", "--public-url", "http://ludo.example:8080/"};
    ASSERT_TRUE(server.Start(options)) << server.Error();
    Json init = Post(server, "auth/init", Json::object());
    EXPECT_EQ(init["data"]["lobby_url"], "ws://ludo.example:8080/lobby");
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProcess, AccountsSurviveAKilledServer) {
    ServerProcess first;
    ServerOptions options;
    options.memoryDatabase = false;
    // Both servers share this directory, so it is named here instead of left to each start. The
    // process id keeps parallel runs apart, and clearing it first removes data of an earlier run
    // with the same id.
    options.dataDir = std::filesystem::temp_directory_path() / ("ludo-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataDir);
    ASSERT_TRUE(first.Start(options)) << first.Error();
    std::string token = SignIn(first, "9123456780");
    int64_t id = Post(first, "profile/details", Json::object(), token)["data"]["id"].get<int64_t>();
    // SIGKILL gives the server no chance to save at shutdown, so what the second one finds must
    // already have been written.
    first.Kill();

    ServerProcess second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    // The token comes from the first process, so the session has to survive as well as the
    // account.
    Json profile = Post(second, "profile/details", Json::object(), token);
    // Stops here on a refused token, before the id is read from a reply without a profile.
    ASSERT_TRUE(profile["success"].get<bool>()) << profile.dump();
    EXPECT_EQ(profile["data"]["id"].get<int64_t>(), id);
    // The server ends before its directory is deleted, so it is not left working on removed files.
    second.Stop();
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
