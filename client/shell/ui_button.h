// UIButton: click feedback for a button or toggle on the same object — a 20 ms vibration (under
// the vibration setting) and the interface click sound, forced (silent with game sound off).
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

protected:
    void Start() override;
};

}  // namespace Kelmir::UI::Utilities
