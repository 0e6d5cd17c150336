// SystemStatusBar: an in-app clock and battery gauge for full-screen pages. From one second
// after start the clock shows the local time ("HH:mm") every half second and the battery image
// is filled to the battery level every ten seconds, green while it charges. The level is the
// host's (BatteryStatus, asked for at start) once it has reported, the machine's until then.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class SystemStatusBar : public Engine::Component {
    ENGINE_REFS(SystemStatusBar, timeText, batteryImage, networkImage, wifiImage)

public:
    Engine::Ref<Engine::Text> timeText;
    Engine::Ref<Engine::Image> batteryImage;
    // Placed by the layouts; nothing updates them.
    Engine::Ref<Engine::Image> networkImage;
    Engine::Ref<Engine::Image> wifiImage;

    // Sources of the shown facts, replaceable for tests.
    inline static std::function<std::string()> localTime;
    inline static std::function<float()> batteryLevel;

    // "HH:mm" of the machine's local time.
    static std::string CurrentLocalTime();
    // 0..1 from the machine's first battery; 0 when there is none or it cannot be read.
    static float CurrentBatteryLevel();
    // Whether the gauge shows the battery charging.
    bool charging = false;

protected:
    void Start() override;

private:
    Engine::Routine ClockRoutine();
    Engine::Routine BatteryRoutine();
};

}  // namespace Kelmir::UI
