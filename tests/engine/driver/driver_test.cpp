// The headless demo driven over the automation driver: taps by reference and by handler,
// labels read back, typing, the back key, logs, network override, a screenshot of the board, the
// shown buttons and a resize.
#include <gtest/gtest.h>

#include "engine/driver/app_host.h"
#include "engine/gfx/image.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_client.h"

namespace Kelmir::Testing {
namespace {

using nlohmann::json;

// Launches the demo for each test and talks to it in JSON commands. With the manual clock, a test
// moves time on itself through Step, so results do not depend on the speed of the machine.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.Launch(LUDO_BINARY_DIR "/samples/ui_demo/ui-demo",
                                  {"--clock", "manual", "--data-dir", (dir.Path() / "data").string(),
                                   "--screenshot-dir", (dir.Path() / "shots").string()}))
            << client.LastError();
        // Two frames, so that the second one runs with the scene in place. A failed assertion in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(Step(2)["ok"].get<bool>());  // the scene loads at the end of the first frame
    }
    // Each test therefore also checks that the demo ends with status 0.
    void TearDown() override { EXPECT_EQ(client.Shutdown(), 0); }

    json Step(int frames) { return client.Call({{"cmd", "step"}, {"frames", frames}}); }
    // The target holds just the addressing keys, such as ref, path or within. The command is added
    // to a copy, so one target can be used again. A refused command marks the test as failed and
    // gives an empty string, and the test goes on.
    std::string TextOf(const json& target) {
        json cmd = target;
        cmd["cmd"] = "text";
        json a = client.Call(cmd);
        EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
        return a.value("text", "");
    }

    // Declared before client, so it is destroyed after it and the directory still exists while the
    // client is torn down.
    TempDir dir;
    DriverClient client;
};

// The steps build on one another: one tap by reference and one by handler bring the counter to 2,
// and later checks rely on that count.
TEST_F(DriverTest, TapByReferenceAndHandlerChangesTheLabel) {
    json counter = {{"ref", "DemoPage.counterText"}};
    EXPECT_EQ(TextOf(counter), "Taps: 0");
    json a = client.Call({{"cmd", "tap"}, {"ref", "DemoPage.tapButton"}});
    ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
    // The tap answers with the path of the object it hit, here without the scene name that the
    // paths in commands begin with.
    EXPECT_EQ(a["hit"], "Canvas/TapButton");
    EXPECT_EQ(TextOf(counter), "Taps: 1");
    EXPECT_TRUE(client.Call({{"cmd", "tap"}, {"handler", "DemoPage.OnTapButtonClick"}})["ok"].get<bool>());
    EXPECT_EQ(TextOf(counter), "Taps: 2");

    // The toast shows through its clip.
    Step(30);
    json played = client.Call({{"cmd", "played"}, {"ref", "DemoPage.toast"}});
    // One entry for each of the two taps above.
    EXPECT_EQ(played["played"], json::array({"UIShowToast", "UIShowToast"}));

    // Every holder of a reference, and a reference looked up only under one of them.
    json all = client.Call({{"cmd", "find"}, {"ref", "DemoPage.counterText"}, {"all", true}});
    // The assertion guards the index below. The owner found here is then passed as "within" and
    // must lead to the same label, while the header, which does not hold the component, must not.
    ASSERT_EQ(all["matches"].size(), 1u) << all.dump();
    EXPECT_EQ(TextOf({{"ref", "DemoPage.counterText"}, {"within", all["matches"][0]["owner"]}}), "Taps: 2");
    EXPECT_FALSE(
        client
            .Call(
                {{"cmd", "text"}, {"ref", "DemoPage.counterText"}, {"within", "UiDemo/Canvas/Header"}})["ok"]
            .get<bool>());

    // An image names its SVG file; one without a picture has no fingerprint.
    json dice = client.Call({{"cmd", "picture"}, {"path", "UiDemo/Canvas/Header/Dice"}});
    ASSERT_TRUE(dice["ok"].get<bool>()) << dice.dump();
    // Just the end of the path is compared, because its beginning depends on where the assets are
    // installed.
    EXPECT_TRUE(dice["svg"].get<std::string>().ends_with("dice/dice_6.svg")) << dice.dump();
    EXPECT_EQ(dice["digest"], "");
    EXPECT_FALSE(client.Call({{"cmd", "picture"}, {"ref", "DemoPage.counterText"}})["ok"].get<bool>());

    // A non-interactable button reports so and a tap on it changes nothing.
    json off = {{"handler", "DemoPage.OnDisabledButtonClick"}};
    json i = client.Call({{"cmd", "interactable"}, {"handler", "DemoPage.OnDisabledButtonClick"}});
    EXPECT_FALSE(i["interactable"].get<bool>());
    // The tap's own answer is not examined. What counts is that the handler's line is missing from
    // the log.
    client.Call({{"cmd", "tap"}, {"handler", "DemoPage.OnDisabledButtonClick"}});
    json log = client.Call({{"cmd", "log"}});
    for (const auto& line : log["lines"])
        EXPECT_EQ(line["text"].get<std::string>().find("disabled button was clicked"), std::string::npos);
    (void)off;
}

// Every bad command must be answered with ok false and a message. The rows go to one running demo,
// so a row also shows that the demo got past the row before it.
TEST_F(DriverTest, AddressingErrorsAreAnswered) {
    struct Case {
        json command;
        const char* error;
    };
    // The expected text is a fragment that may stand anywhere in the message. The screenshot rows
    // try a path that climbs out of the screenshot directory and an absolute one.
    const Case cases[] = {
        {{{"cmd", "tap"}, {"ref", "NoSuchPage.button"}}, "no component NoSuchPage"},
        {{{"cmd", "tap"}, {"handler", "DemoPage.Nothing"}}, "no button bound to DemoPage.Nothing"},
        {{{"cmd", "text"}, {"path", "UiDemo/Canvas/Missing"}}, "no object at"},
        {{{"cmd", "screenshot"}, {"path", "../outside.png"}}, "screenshot path"},
        {{{"cmd", "screenshot"}, {"path", "/tmp/abs.png"}}, "screenshot path"},
        {{{"cmd", "fly"}, {"path", "UiDemo/Canvas"}}, "unknown command"},
    };
    for (const auto& c : cases) {
        json a = client.Call(c.command);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.command.dump();
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << a.dump();
    }
    // Goes through Send because the text is not JSON and Call takes a JSON command. The reply is
    // tested before it is dereferenced.
    auto raw = client.Send("not json");
    ASSERT_TRUE(raw);
    EXPECT_FALSE((*raw)["ok"].get<bool>());
}

TEST_F(DriverTest, TypeToggleKeyNetworkAndTree) {
    // Dropping the x leaves 98765432101, which is eleven digits; the limit of ten then cuts the
    // final 1.
    json typed = client.Call({{"cmd", "type"}, {"ref", "DemoPage.mobileInput"}, {"text", "98x765432101"}});
    ASSERT_TRUE(typed["ok"].get<bool>()) << typed.dump();
    EXPECT_EQ(typed["text"], "9876543210");  // digits only, ten at most

    json t = client.Call({{"cmd", "toggle"}, {"path", "UiDemo/Canvas/SoundToggle"}});
    EXPECT_FALSE(t["isOn"].get<bool>());

    client.Call({{"cmd", "key"}, {"key", "back"}});
    // The label is read after a frame, so that the key press has been handled by then.
    Step(1);
    EXPECT_EQ(TextOf({{"ref", "DemoPage.counterText"}}), "Back pressed");

    EXPECT_FALSE(client.Call({{"cmd", "network"}, {"on", false}})["reachable"].get<bool>());
    EXPECT_TRUE(client.Call({{"cmd", "network"}, {"on", true}})["reachable"].get<bool>());

    // The tree is searched by name and not by position, so the test does not depend on the order
    // of scenes and objects. On failure the first 400 characters of the tree are printed.
    json tree = client.Call({{"cmd", "tree"}});
    bool found = false;
    for (const auto& s : tree["scenes"])
        if (s["name"] == "UiDemo")
            for (const auto& o : s["objects"])
                if (o["name"] == "Canvas")
                    found = o["components"].dump().find("DemoPage") != std::string::npos;
    EXPECT_TRUE(found) << tree.dump().substr(0, 400);
}

TEST_F(DriverTest, DragScrollsTheListWithoutTappingRows) {
    // Keeps the whole answer, so the comparison at the end covers its other fields as well as the
    // text.
    json before = client.Call({{"cmd", "text"}, {"ref", "DemoPage.counterText"}});
    json d = client.Call({{"cmd", "drag"}, {"path", "UiDemo/Canvas/List"}, {"dy", -200}, {"frames", 8}});
    ASSERT_TRUE(d["ok"].get<bool>()) << d.dump();
    // Gives the list time to settle after the drag, so that a late effect on the label would still
    // be noticed.
    Step(60);
    json row = client.Call({{"cmd", "find"}, {"path", "UiDemo/Canvas/List/Viewport/Content"}});
    EXPECT_TRUE(row["found"].get<bool>());
    EXPECT_EQ(client.Call({{"cmd", "text"}, {"ref", "DemoPage.counterText"}}), before);
}

TEST_F(DriverTest, ScreenshotShowsTheBoardAndTheLabels) {
    json a = client.Call({{"cmd", "screenshot"}, {"path", "demo.png"}});
    ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
    // The request gives a name relative to the screenshot directory; the answer gives the path to
    // load.
    auto image = Engine::Gfx::Image::Load(a["path"].get<std::string>());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 720);
    ASSERT_EQ(image->Height(), 1280);
    auto px = [&](int x, int y) { return image->PixelAt(x, y); };
    // Seat 0's yard (red, bottom-left of the board) and seat 3's (blue, bottom-right).
    auto red = px(40, 680);
    // The bounds are loose on purpose: one channel strong and another weak is enough to tell the
    // seats' colours apart.
    EXPECT_GT(red.r, 0.7f);
    EXPECT_LT(red.g, 0.4f);
    auto blue = px(680, 680);
    EXPECT_GT(blue.b, 0.7f);
    EXPECT_LT(blue.r, 0.3f);
    // The header bar is the primary colour, with white title text somewhere on its left.
    auto header = px(700, 80);
    // 0x46 is 70 and 0xA1 is 161, so red should be near 0.275 and blue near 0.631. The tolerance
    // of 0.03 is roughly 8 steps out of 255.
    EXPECT_NEAR(header.r, 0x46 / 255.0f, 0.03f);
    EXPECT_NEAR(header.b, 0xA1 / 255.0f, 0.03f);
    // Counts nearly white pixels in an area of 276 by 50, or 13,800 pixels. Asking for more than
    // 200 shows that text is there without tying the test to the shapes of the letters.
    int white = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 24; x < 300; ++x)
            if (px(x, y).r > 0.9f && px(x, y).g > 0.9f && px(x, y).b > 0.9f) ++white;
    EXPECT_GT(white, 200);
}

}  // namespace
}  // namespace Kelmir::Testing

namespace Kelmir::Testing {
namespace {

TEST_F(DriverTest, ShownButtonsAndAResizeThatLaysTheScreenOutAgain) {
    // Asks for the buttons afresh on each call, because a resize moves them. The match is returned
    // as a copy that outlives the answer, and a null value means that no shown button has the
    // handler.
    auto tapButton = [&] {
        json answer = client.Call({{"cmd", "buttons"}});
        for (const auto& b : answer["buttons"])
            if (b["handlers"].dump().find("DemoPage.OnTapButtonClick") != std::string::npos) return b;
        return json();
    };
    json before = tapButton();
    ASSERT_FALSE(before.is_null());
    EXPECT_TRUE(before["reachable"].get<bool>());
    // Equal rectangles mean that no part of the button is cut off.
    EXPECT_EQ(before["rect"], before["visible"]);
    EXPECT_EQ(client.Call({{"cmd", "buttons"}})["canvas"], json::array({720, 1280}));

    json resized = client.Call({{"cmd", "resize"}, {"width", 720}, {"height", 1600}});
    ASSERT_TRUE(resized["ok"].get<bool>()) << resized.dump();
    // The width is unchanged, so the canvas grows in height alone, from 1280 to 1600.
    EXPECT_EQ(resized["canvas"], json::array({720, 1600}));
    // Runs a frame at the new size before the picture is taken.
    Step(1);
    json shot = client.Call({{"cmd", "screenshot"}, {"path", "tall.png"}});
    auto image = Engine::Gfx::Image::Load(shot["path"].get<std::string>());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Height(), 1600);
    // The same button, still under a tap, and still working.
    EXPECT_TRUE(tapButton()["reachable"].get<bool>());
    EXPECT_TRUE(client.Call({{"cmd", "tap"}, {"handler", "DemoPage.OnTapButtonClick"}})["ok"].get<bool>());
    // The demo was launched anew for this test, so this is its first counted tap.
    EXPECT_EQ(TextOf({{"ref", "DemoPage.counterText"}}), "Taps: 1");

    EXPECT_FALSE(client.Call({{"cmd", "resize"}, {"width", 0}, {"height", 100}})["ok"].get<bool>());
}

// Tests the parsing of the flag without starting a client. Either case of x may separate the
// numbers. A missing height, a zero side, a third number or a side that is too large yields 0 by 0
// together with an error text.
TEST(AppHostOptions, SizeFlag) {
    struct Case {
        const char* value;
        int width, height;
        bool error;
    };
    // clang-format off
    const Case cases[] = {
        {"720x1600",   720, 1600, false},
        {"960X1280",   960, 1280, false},
        {"720",          0,    0, true},
        {"0x100",        0,    0, true},
        {"720x1600x3",   0,    0, true},
        {"99999x10",     0,    0, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The first entry is the program name, as in main, so the count of 3 covers the name, the
        // flag and its value.
        const char* argv[] = {"ludo-client", "--size", c.value};
        std::string error;
        auto options = Engine::AppHost::Options::FromArgs(3, argv, &error);
        EXPECT_EQ(options.width, c.width) << c.value;
        EXPECT_EQ(options.height, c.height) << c.value;
        EXPECT_EQ(!error.empty(), c.error) << c.value;
    }
}

}  // namespace
}  // namespace Kelmir::Testing
