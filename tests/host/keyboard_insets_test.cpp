// The keyboard height the pages lay out around: the host's measured one once it has answered.
#include <gtest/gtest.h>

#include <vector>

#include "client/ui_toolkit/keyboard_insets.h"
#include "client/ui_toolkit/keyboard_listener.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir {
namespace {

using UI::KeyboardInsets;
using UI::Utilities::KeyboardListener;

TEST(KeyboardInsetsTest, HeightsAreWholePixelsWithinAScreen) {
    struct Case {
        const char* text;
        int height;  // < 0: refused
    };
    const Case cases[] = {{"0", 0},      {"840", 840}, {"10000", 10000}, {"10001", -1}, {"-5", -1},
                          {"840px", -1}, {" 840", -1}, {"", -1},         {"8.5", -1},   {"99999999999", -1}};
    for (const auto& c : cases) {
        auto height = KeyboardInsets::Parse(c.text);
        if (c.height < 0) {
            EXPECT_FALSE(height) << c.text;
        } else {
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
}

// The first listener asks the host once; from its first answer on, the host's height replaces
// the stand-in, and each change reaches the listener on the next layout pass.
TEST(KeyboardInsetsTest, TheHostsMeasuredHeightReplacesTheStandIn) {
    Testing::TestApp app;
    Testing::LogRecorder log;
    Testing::FakeHostChannel host;  // the current channel while it lives
    KeyboardInsets::Reset();
    auto keyboard = Engine::TouchScreenKeyboard::Open("");
    Engine::TouchScreenKeyboard::ReportHeight(300);  // the stand-in's phone-like height
    std::vector<int> heights;
    KeyboardListener::SetListener([&](int height) { heights.push_back(height); });
    KeyboardListener::RemoveListener();
    KeyboardListener::SetListener([&](int height) { heights.push_back(height); });
    int asked = 0;
    for (const auto& call : host.calls) asked += call.method == KeyboardInsets::HostMethod;
    EXPECT_EQ(asked, 1);
    const int standIn = KeyboardListener::getKeyboardHeight();

    Native::HostMessages::Send(KeyboardInsets::ReceiverName, KeyboardInsets::AnswerMethod, "912");
    app.StepFrames(2);
    EXPECT_EQ(KeyboardListener::getKeyboardHeight(), 912);
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.back(), 912);
    Native::HostMessages::Send(KeyboardInsets::ReceiverName, KeyboardInsets::AnswerMethod, "tall");
    Native::HostMessages::Send(KeyboardInsets::ReceiverName, KeyboardInsets::AnswerMethod, "0");
    app.StepFrames(2);
    EXPECT_EQ(heights.back(), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "KeyboardHeightChanged : unreadable"));

    KeyboardListener::RemoveListener();
    KeyboardInsets::Reset();
    EXPECT_EQ(KeyboardListener::getKeyboardHeight(), standIn);
    EXPECT_EQ(standIn, 300);
    keyboard->Cancel();
    Engine::TouchScreenKeyboard::ReportHeight(0);
}

}  // namespace
}  // namespace Kelmir
