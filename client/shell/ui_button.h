// UIButton: click feedback for a button or toggle on the same object — a 20 ms vibration (under
// the vibration setting) and the interface click sound, forced (silent with game sound off).
// The program installs it once for every button and toggle (`InstallOnEveryClick`); the
// component form is for an object outside that program (a sample, a test).
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"

namespace Kelmir::UI::Utilities {

class UIButton : public Engine::Component {
    ENGINE_REFS(UIButton)

public:
    static constexpr int VibrationMilliseconds = 20;

    // The feedback itself (also what each click runs).
    static void PlayFeedback();
    // Every tap on any button, and every tap that flips a toggle, plays the feedback once.
    static void InstallOnEveryClick();

protected:
    void Start() override;
};

}  // namespace Kelmir::UI::Utilities
