// SystemStatusBar: clock and battery updates.
#include "client/ui_toolkit/system_status_bar.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "client/style/style.h"
#include "client/ui_toolkit/battery_status.h"

namespace Kelmir::UI {

std::string SystemStatusBar::CurrentLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // "23:59" takes five characters plus the terminator, so eight bytes hold any time in this
    // format.
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &parts);
    return text;
}

float SystemStatusBar::CurrentBatteryLevel() {
    // The desktop's counterpart of the sticky battery broadcast: level and scale of a battery.
    std::error_code ec;
    // With the error code overload, a machine lacking this directory gives an empty loop and the
    // result 0 instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/power_supply", ec)) {
        std::ifstream type(entry.path() / "type");
        std::string kind;
        if (!(type >> kind) || kind != "Battery") continue;
        std::ifstream capacity(entry.path() / "capacity");
        int level = -1;
        // A battery whose capacity is unreadable or outside 0 to 100 is passed over and the search
        // goes on; a reading of 57 returns 0.57.
        if (capacity >> level && level >= 0 && level <= 100) return static_cast<float>(level) / 100.0f;
    }
    return 0;
}

void SystemStatusBar::Start() {
    StartRoutine(ClockRoutine());
    // Asked for before the battery routine starts, whose first reading comes a second later, so a
    // prompt answer is already used there.
    BatteryStatus::Observe();
    StartRoutine(BatteryRoutine());
}

Engine::Routine SystemStatusBar::ClockRoutine() {
    co_await Engine::WaitForSeconds(1);
    while (true) {
        if (timeText) timeText->SetText(localTime ? localTime() : CurrentLocalTime());
        co_await Engine::WaitForSeconds(0.5);
    }
}

Engine::Routine SystemStatusBar::BatteryRoutine() {
    co_await Engine::WaitForSeconds(1);
    while (true) {
        const auto reported = BatteryStatus::Latest();
        // A replaced level source carries no charging state, so it forces false even when the host
        // reports charging; so does having no report.
        charging = !batteryLevel && reported && reported->charging;
        if (batteryImage) {
            batteryImage->fillAmount = batteryLevel ? batteryLevel()
                                       : reported   ? reported->level
                                                    : CurrentBatteryLevel();
            batteryImage->color = charging ? Style::Palette::Success : Style::Palette::Card;
        }
        co_await Engine::WaitForSeconds(10);
    }
}

}  // namespace Kelmir::UI
