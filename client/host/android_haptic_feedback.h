// AndroidHapticFeedback: the device's vibration motor, under the user's vibration setting. The
// motor is the host's "vibrator" service; a device without one makes every call a no-op.
// Ownership: one surviving object named "AndroidHapticFeedback", made on first use; a later
// instance destroys its object. Thread safety: main thread only.
#pragma once

#include <cstdint>

#include "client/host/host_channel.h"
#include "engine/core/component.h"

namespace Kelmir::Native {

class AndroidHapticFeedback : public Engine::Component {
    ENGINE_REFS(AndroidHapticFeedback)

public:
    static constexpr const char* ObjectName = "AndroidHapticFeedback";

    // The single instance, created on first use (null when no App runs).
    static AndroidHapticFeedback* Instance();
    static AndroidHapticFeedback* Registered() { return instance; }

    // Vibrates for `milliseconds` when the setting is on and the device has a motor.
    void Vibrate(std::int64_t milliseconds);
    void CancelVibration();

    HostService* Vibrator() const { return vibrator; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    inline static AndroidHapticFeedback* instance = nullptr;
    HostService* vibrator = nullptr;
};

}  // namespace Kelmir::Native
