// Vibration through the host's vibrator service.
#include "client/host/android_haptic_feedback.h"

#include "client/backend/session_manager.h"
#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Native {

AndroidHapticFeedback* AndroidHapticFeedback::Instance() {
    return Extensions::EnsureSceneInstance(instance, ObjectName);
}

void AndroidHapticFeedback::Awake() {
    // A duplicate leaves before it touches the vibrator or the scene-load setting.
    if (!Extensions::ClaimSceneInstance(instance, this)) return;
    if (!gameObject()->Parent()) Engine::DontDestroyOnLoad(gameObject());
    auto* channel = HostChannel::Current();
    // The service is looked up once, here. A host channel set after this point is not noticed, and
    // vibrator stays null.
    vibrator = channel ? channel->GetSystemService("vibrator") : nullptr;
}

void AndroidHapticFeedback::OnDestroy() {
    Extensions::ReleaseSceneInstance(instance, this);
}

void AndroidHapticFeedback::Vibrate(std::int64_t milliseconds) {
    // The setting is read on every call, so a change takes effect at the next vibration.
    if (!Networking::Session::SessionManager::GetInstance().IsHapticOn() || !vibrator) return;
    vibrator->Call("vibrate", {milliseconds});
}

void AndroidHapticFeedback::CancelVibration() {
    // Cancelling ignores the setting, so a vibration already running can be stopped after the user
    // turns haptics off.
    if (vibrator) vibrator->Call("cancel", {});
}

}  // namespace Kelmir::Native
