// BatteryStatus: the battery level and charging state as the host reports them. The first status
// bar asks the host once ("ObserveBattery"); the host answers at once and again on every change
// with "BatteryChanged" and the text "level,scale,charging" (charging 1 or 0), addressed to the
// bridge's scene object, where this receiver takes it after the bridge has passed on it. Until a
// reading arrives (or with no host) there is none and the status bar falls back to the machine's.
// Thread safety: main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/host/host_channel.h"

namespace Kelmir::UI {

class BatteryStatus : public Native::IHostMessageReceiver {
public:
    static constexpr const char* HostMethod = "ObserveBattery";
    static constexpr const char* AnswerMethod = "BatteryChanged";
    // The bridge's scene object (NativePlatformCommunicator::ObjectName), which the host addresses.
    static constexpr const char* ReceiverName = "NativePlatformCommunicator";

    struct Reading {
        float level = 0;  // 0..1
        bool charging = false;
    };

    // Registers the receiver and asks the host, once per run (again after Reset).
    static void Observe();
    static std::optional<Reading> Latest() { return latest; }
    // "57,100,1" -> 0.57, charging; nothing for a level outside 0..scale, a scale not above zero,
    // a charging flag other than 0 or 1, or anything else in the text.
    static std::optional<Reading> Parse(std::string_view text);
    // Forgets the reading and the registration (a fresh run, tests).
    static void Reset();

    bool OnHostMessage(std::string_view method, const std::string& argument) override;

private:
    inline static std::optional<Reading> latest;
    inline static bool observing = false;
};

}  // namespace Kelmir::UI
