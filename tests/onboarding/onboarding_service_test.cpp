// What the onboarding pages need from the reference service: configurable versions and regions,
// the update package with its digest, and the blocked test account.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/digest.h"
#include "server/api/dev_seed.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"

namespace {

using Json = nlohmann::json;
using namespace Kelmir::Server::Testing;

// Runs a real server process on loopback, posts JSON to its API and compares fields of the answers
// with the options the server was started with. Post expects HTTP 200 even for a refused request,
// so a test reads the refusal from the "success" field of the body. A body that is not JSON comes
// back as a discarded value instead of throwing. SignIn chains two posts and fetches the code from
// the development outbox between them, so its login call has to come first.
Json Post(ServerProcess& server, const std::string& op, const Json& body, const std::string& token = {}) {
    HeaderList headers = {{"Content-Type", "application/json"}};
    if (!token.empty()) headers.push_back({"Authorization", token});
    auto response = LoopbackPost(server.Port(), "/api/v1/" + op, body.dump(), headers);
    EXPECT_EQ(response.status, 200) << op;
    return Json::parse(response.body, nullptr, false);
}

// Signs in through the code outbox; returns the verify-otp answer.
Json SignIn(ServerProcess& server, const std::string& mobile, const std::string& state) {
    EXPECT_TRUE(Post(server, "auth/login", {{"mobile", mobile}})["success"].get<bool>());
    auto outbox = Json::parse(LoopbackGet(server.Port(), "/dev/otp?mobile=" + mobile).body, nullptr, false);
    return Post(server, "auth/verify-otp",
                {{"mobile", mobile}, {"otp", outbox["data"]["otp"]}, {"state", state}, {"udid", "u1"}});
}

TEST(OnboardingService, InitPublishesVersionsAndThePackageDigest) {
    Kelmir::Testing::TempDir statics;
    const std::string package = "not really an installer, but bytes all the same";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server starts and before the digest is compared.
    std::ofstream(statics.Path() / "ludo.apk", std::ios::binary) << package;

    ServerProcess server;
    // The supported list is passed with a space after its comma; the array expected below has
    // "1.8.0" without that space, so the entries must be trimmed.
    ASSERT_TRUE(server.Start({.extraArgs = {"--static-dir", statics.Path().string(), "--current-version",
                                            "2.0.0", "--supported-versions", "1.9.0, 1.8.0"}}))
        << server.Error();
    auto init = Post(server, "auth/init", Json::object());
    ASSERT_TRUE(init["success"].get<bool>());
    EXPECT_EQ(init["data"]["cur_ver"], "2.0.0");
    EXPECT_EQ(init["data"]["supported_versions"], Json::array({"1.9.0", "1.8.0"}));
    EXPECT_EQ(init["data"]["apk_sha256"], Kelmir::Digest::Sha256Hex(package));

    std::string url = init["data"]["apk_url"];
    // The published address is absolute, while LoopbackGet takes a port and a path, so the
    // server's own base is cut off the front.
    auto download = LoopbackGet(server.Port(), url.substr(server.Url().size()));
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, package);
}

TEST(OnboardingService, InitWithoutAPackageHasAnEmptyDigest) {
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    auto init = Post(server, "auth/init", Json::object());
    EXPECT_EQ(init["data"]["apk_sha256"], "");
}

TEST(OnboardingService, RestrictedRegionsComeFromTheCommandLine) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({.extraArgs = {"--restricted-states", "Goa,Kerala"}})) << server.Error();
    auto goa = SignIn(server, "9876500001", "Goa");
    ASSERT_TRUE(goa["success"].get<bool>());
    EXPECT_TRUE(goa["data"]["state_info"]["restricted"].get<bool>());
    EXPECT_FALSE(goa["data"]["state_info"]["msg"].get<std::string>().empty());
    EXPECT_FALSE(goa["data"]["enable_rmg"].get<bool>());

    // A region of the built-in list is open once the list is replaced.
    auto sikkim = SignIn(server, "9876500002", "Sikkim");
    // A second, unused number is needed here: the CREATED status expected next belongs to an
    // account that this sign-in has just made.
    EXPECT_FALSE(sikkim["data"]["state_info"]["restricted"].get<bool>());
    EXPECT_EQ(sikkim["data"]["status"], "CREATED");
}

TEST(OnboardingService, TheBlockedTestAccountGetsNoCode) {
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    auto login = Post(server, "auth/login", {{"mobile", Kelmir::Server::DevBlockedAccount.mobile}});
    EXPECT_FALSE(login["success"].get<bool>());
    EXPECT_EQ(login["msg"], "This account is blocked.");
    // The refusal must also leave nothing in the outbox: a 404 for this number shows that no code
    // was stored for it.
    EXPECT_EQ(
        LoopbackGet(server.Port(), std::string("/dev/otp?mobile=") + Kelmir::Server::DevBlockedAccount.mobile)
            .status,
        404);
}

}  // namespace
