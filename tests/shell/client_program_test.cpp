// The client program headless under the automation driver, against a real reference service:
// it starts in "Init" on the splash page.
#include <gtest/gtest.h>

#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_client.h"

namespace Kelmir::Testing {
namespace {

TEST(ClientProgramTest, HeadlessDriverRunStartsOnTheSplashPageOfInit) {
    Server::Testing::ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    TempDir data;
    DriverClient client;
    ASSERT_TRUE(client.Launch(LUDO_CLIENT_EXECUTABLE, {"--clock", "manual", "--data-dir",
                                                       data.Path().string(), "--base-url", server.ApiBase()}))
        << client.LastError();

    // Frame limit as the watchdog: the scene is built at the end of the first frame.
    bool onSplash = false;
    for (int frame = 0; frame < 10 && !onSplash; ++frame) {
        ASSERT_TRUE(client.Call({{"cmd", "step"}, {"frames", 1}}).value("ok", false));
        auto found = client.Call({{"cmd", "find"}, {"path", "Init/AuthCanvas/Pages/SplashPage"}});
        onSplash = found.value("found", false) && found.value("active", false);
    }
    EXPECT_TRUE(onSplash);
    auto tree = client.Call({{"cmd", "tree"}});
    bool bridge = false;
    for (const auto& scene : tree["scenes"])
        for (const auto& object : scene["objects"])
            bridge = bridge || object.value("name", "") == "NativePlatformCommunicator";
    EXPECT_TRUE(bridge);
    client.Shutdown();
}

}  // namespace
}  // namespace Kelmir::Testing
