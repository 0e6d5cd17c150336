// The client program headless under the automation driver, against a real reference service:
// it starts in "Init" on the splash page, and every tap on a button or toggle gives the click
// feedback once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/player_prefs.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_client.h"
#include "tests/support/driver/driver_session.h"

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

// Paths of the objects that draw something (an image or a text) and are active in the hierarchy.
void CollectDrawn(const nlohmann::json& object, const std::string& path, std::vector<std::string>& out) {
    if (!object.value("active", false)) return;
    const std::string here = path + "/" + object.value("name", "");
    for (const auto& component : object["components"])
        if (component == "Image" || component == "Text") {
            out.push_back(here);
            break;
        }
    for (const auto& child : object["children"]) CollectDrawn(child, here, out);
}

// Until the splash page is up, it is the only thing on screen: the shared pop-up template and the
// toast are built hidden rather than hidden a frame later.
TEST(ClientProgramTest, NothingButTheSplashIsDrawnBeforeIt) {
    TempDir data;
    DriverClient client;
    ASSERT_TRUE(
        client.Launch(LUDO_CLIENT_EXECUTABLE, {"--clock", "manual", "--data-dir", data.Path().string(),
                                               "--base-url", "http://127.0.0.1:9/api/v1/"}))
        << client.LastError();
    const std::string splash = "Init/AuthCanvas/Pages/SplashPage";
    bool onSplash = false;
    for (int frame = 0; frame < 10 && !onSplash; ++frame) {
        ASSERT_TRUE(client.Call({{"cmd", "step"}, {"frames", 1}}).value("ok", false));
        auto tree = client.Call({{"cmd", "tree"}});
        std::vector<std::string> drawn;
        for (const auto& scene : tree["scenes"])
            for (const auto& object : scene["objects"]) CollectDrawn(object, scene.value("name", ""), drawn);
        std::string others;
        for (const auto& path : drawn)
            if (path.rfind(splash, 0) == 0)
                onSplash = true;
            else
                others += "\n  " + path;
        EXPECT_EQ(others, "") << "frame " << frame << " draws more than the splash:";
    }
    EXPECT_TRUE(onSplash);
    client.Shutdown();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One button tap and one toggle flip: two vibrations of 20 ms each, and two clicks, or none with
// game sound off (the vibration stays: it follows its own setting).
TEST(ClientProgramTest, EveryTapOnAButtonOrToggleVibratesAndClicksOnce) {
    Server::Testing::ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        TempDir data;
        if (!sound) {
            Engine::PlayerPrefs::SetFilePath(data.Path() / "player_prefs");
            Engine::PlayerPrefs::SetInt("IsGameSound", 0);
            ASSERT_TRUE(Engine::PlayerPrefs::Save());
            Engine::PlayerPrefs::SetFilePath({});
        }
        DriverSession d;
        ASSERT_TRUE(d.client.Launch(
            LUDO_CLIENT_EXECUTABLE,
            {"--clock", "manual", "--data-dir", data.Path().string(), "--base-url", server.ApiBase()}))
            << d.client.LastError();
        ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "SplashPage.GetStartedButton"}}); }));
        // The driver hands out each log line once: keep them all.
        std::string log;
        const auto drain = [&] {
            const auto answer = d.Call({{"cmd", "log"}});
            for (const auto& line : answer["lines"]) log += line.value("text", "") + "\n";
        };
        const auto clicks = [&] {
            drain();
            return Count(log, "Audio Play : BUTTONCLICK");
        };
        const auto vibrations = [&] {
            drain();
            return Count(log, "Vibrate 20 ms");
        };
        EXPECT_EQ(clicks(), 0u);
        EXPECT_EQ(vibrations(), 0u);

        d.Call({{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
        ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "LoginPage.mobileNumber"}}); }));
        drain();
        EXPECT_EQ(Count(log, "ToggleStatusBar : status bar hidden"), 1u) << "the login page hides the bar";
        EXPECT_EQ(vibrations(), 1u);
        EXPECT_EQ(clicks(), sound ? 1u : 0u);

        d.Call({{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
        d.Call({{"cmd", "step"}, {"frames", 1}});
        EXPECT_EQ(vibrations(), 2u) << log;
        EXPECT_EQ(clicks(), sound ? 2u : 0u);
        d.client.Shutdown();
    }
}

}  // namespace
}  // namespace Kelmir::Testing
