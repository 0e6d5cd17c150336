// The battery the status bar shows: the host's readings through the channel, read strictly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/style/style.h"
#include "client/ui_toolkit/battery_status.h"
#include "client/ui_toolkit/system_status_bar.h"
#include "client/ui_toolkit/system_status_bar_layout.h"
#include "desktop/desktop_host.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/core/test_app.h"

namespace Kelmir {
namespace {

using UI::BatteryStatus;

// A reading is three comma-separated fields: level, scale and charging flag. The result is level
// divided by scale, so "57,100,1" gives 0.57 and "5,5,0" gives 1. A level outside 0 to the scale,
// a zero scale, a flag other than 0 or 1, a missing or extra field and a leading space each refuse
// the whole text.
TEST(BatteryStatusTest, ReadingsAreTakenOnlyWhenWhole) {
    struct Case {
        const char* text;
        float level;  // < 0: refused
        bool charging;
    };
    const Case cases[] = {
        {"57,100,1", 0.57f, true},  {"0,100,0", 0.0f, false},
        {"5,5,0", 1.0f, false},     {"128,255,1", 128.0f / 255, true},
        {"101,100,0", -1, false},   {"-1,100,0", -1, false},
        {"50,0,0", -1, false},      {"50,100,2", -1, false},
        {"50,100", -1, false},      {"50,100,1,", -1, false},
        {" 50,100,1", -1, false},   {"", -1, false},
        {"fifty,100,1", -1, false},
    };
    for (const auto& c : cases) {
        auto reading = BatteryStatus::Parse(c.text);
        // Refused rows stop here, since there is no reading to look into.
        if (c.level < 0) {
            EXPECT_FALSE(reading) << c.text;
            continue;
        }
        ASSERT_TRUE(reading) << c.text;
        EXPECT_FLOAT_EQ(reading->level, c.level) << c.text;
        EXPECT_EQ(reading->charging, c.charging) << c.text;
    }
}

// The status bar asks the host, then shows its readings: the level filled, green on the
// charger; an unreadable answer is logged and the last good reading stays.
TEST(BatteryStatusTest, TheStatusBarShowsTheHostsBatteryAndItsCharging) {
    Testing::TestApp app;
    Testing::LogRecorder log;
    Testing::TempDir dir;
    // Imitates the Linux power supply folder with one charging battery at 64, so the result does
    // not depend on the machine running the test.
    std::filesystem::create_directories(dir.Path() / "BAT0");
    std::ofstream(dir.Path() / "BAT0" / "type") << "Battery\n";
    std::ofstream(dir.Path() / "BAT0" / "capacity") << "64\n";
    std::ofstream(dir.Path() / "BAT0" / "status") << "Charging\n";
    Desktop::DesktopHostConfig config;
    config.powerSupplyDir = dir.Path();
    Desktop::DesktopHost host(config);
    // The host must be in place before the bar is built, because the bar asks it for readings.
    Native::HostChannel::SetCurrent(&host);
    BatteryStatus::Reset();
    UI::SystemStatusBar::batteryLevel = nullptr;

    auto* root = Engine::GameObject::Create("Root");
    auto* bar = UI::BuildSystemStatusBar(root);
    ASSERT_NE(bar, nullptr);
    app.StepSeconds(1.2);
    ASSERT_TRUE(BatteryStatus::Latest());
    EXPECT_FLOAT_EQ(bar->batteryImage->fillAmount, 0.64f);
    EXPECT_TRUE(bar->charging);
    EXPECT_EQ(bar->batteryImage->color, Style::Palette::Success);

    // A good reading and then an unreadable one: the bar must end at 0.63 and off the charger,
    // which shows that the second neither clears nor replaces the first.
    Native::HostMessages::Send(BatteryStatus::ReceiverName, BatteryStatus::AnswerMethod, "63,100,0");
    Native::HostMessages::Send(BatteryStatus::ReceiverName, BatteryStatus::AnswerMethod, "sixty");
    app.StepSeconds(10.1);
    EXPECT_FLOAT_EQ(bar->batteryImage->fillAmount, 0.63f);
    EXPECT_FALSE(bar->charging);
    EXPECT_EQ(bar->batteryImage->color, Style::Palette::Card);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "BatteryChanged : unreadable"));

    Engine::Destroy(root);
    BatteryStatus::Reset();
    // The channel holds the address of a local host, so it is cleared before that host goes out of
    // scope.
    Native::HostChannel::SetCurrent(nullptr);
}

}  // namespace
}  // namespace Kelmir
