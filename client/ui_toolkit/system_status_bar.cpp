// SystemStatusBar: clock and battery updates.
#include "client/ui_toolkit/system_status_bar.h"

#include <ctime>
#include <filesystem>
#include <fstream>

namespace Kelmir::UI {

std::string SystemStatusBar::CurrentLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // Fills the caller's own struct, where plain localtime would use a shared static one.
    localtime_r(&now, &parts);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &parts);
    return text;
}

float SystemStatusBar::CurrentBatteryLevel() {
    // The desktop's counterpart of the sticky battery broadcast: level and scale of a battery.
    std::error_code ec;
    // With the error code overload a missing directory does not throw; the loop is skipped and the
    // level is 0.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/power_supply", ec)) {
        std::ifstream type(entry.path() / "type");
        std::string kind;
        // Mains adapters are listed here as well, so other types are passed over.
        if (!(type >> kind) || kind != "Battery") continue;
        std::ifstream capacity(entry.path() / "capacity");
        int level = -1;
        // A capacity of 87 gives 0.87; an unreadable or out-of-range value moves on to the next
        // supply.
        if (capacity >> level && level >= 0 && level <= 100) return static_cast<float>(level) / 100.0f;
    }
    return 0;
}

void SystemStatusBar::Start() {
    StartRoutine(ClockRoutine());
    StartRoutine(BatteryRoutine());
}

Engine::Routine SystemStatusBar::ClockRoutine() {
    co_await Engine::WaitForSeconds(1);
    while (true) {
        // A set localTime function replaces the system clock. Refreshing twice a second keeps a
        // minute change from showing much more than half a second late.
        if (timeText) timeText->SetText(localTime ? localTime() : CurrentLocalTime());
        co_await Engine::WaitForSeconds(0.5);
    }
}

Engine::Routine SystemStatusBar::BatteryRoutine() {
    co_await Engine::WaitForSeconds(1);
    while (true) {
        if (batteryImage) batteryImage->fillAmount = batteryLevel ? batteryLevel() : CurrentBatteryLevel();
        co_await Engine::WaitForSeconds(10);
    }
}

}  // namespace Kelmir::UI
