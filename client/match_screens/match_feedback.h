// The match screens' sound and vibration calls, safe while the audio manager or the vibration
// service is missing (a screen built alone in a test, a scene being torn down).
// Thread safety: main thread only.
#pragma once
#include <cstdint>

#include "client/host/android_haptic_feedback.h"
#include "client/shell/ludo_audio_manager.h"

namespace Kelmir::Ludo::Gameplay::UI {

inline void PlaySound(AudioClipType type, bool forced) {
    if (auto* audio = LudoAudioManager::Instnace) audio->Play(type, forced);
}

inline void Vibrate(std::int64_t milliseconds) {
    if (auto* haptics = Native::AndroidHapticFeedback::Instance()) haptics->Vibrate(milliseconds);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
