// Click feedback.
#include "client/shell/ui_button.h"

#include "client/host/android_haptic_feedback.h"
#include "client/shell/ui_audio_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI::Utilities {

// Gives a click its vibration and sound, skipping whichever service does not exist. The feedback
// is attached either through one hook for all selectables or through listeners on a single object;
// using both for the same control would play it twice.
void UIButton::PlayFeedback() {
    if (auto* haptics = Native::AndroidHapticFeedback::Instance()) haptics->Vibrate(VibrationMilliseconds);
    if (auto* audio = Audio::UIAudioManager::Instnace) audio->Play(Audio::AudioClipType::BUTTONCLICK, true);
}

void UIButton::InstallOnEveryClick() {
    Engine::Selectable::SetClickFeedback([] { PlayFeedback(); });
}

void UIButton::Start() {
    if (auto* button = GetComponent<Engine::Button>()) button->onClick.AddListener([] { PlayFeedback(); });
    if (auto* toggle = GetComponent<Engine::Toggle>())
        toggle->onValueChanged.AddListener([](bool) { PlayFeedback(); });
}

}  // namespace Kelmir::UI::Utilities
