// AlphaAnimator: fades every text and image below its object in, holds, and fades them out again
// (the emoji bubble of the match screen). Starting again restarts the sequence from alpha 0.
// Ownership: a component of a layout object. Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"

namespace Kelmir::UI::Helpers {

class AlphaAnimator : public Engine::Component {
    ENGINE_REFS(AlphaAnimator)

public:
    // Seconds of each fade, and of the hold between them.
    float duration = 2;
    float delay = 1;

    AlphaAnimator() = default;
    AlphaAnimator(const AlphaAnimator& other)
        : Component(other), duration(other.duration), delay(other.delay) {}

    void StartAnimate();
    // Every text and image below the object, inactive ones included, keeping their colours.
    void SetAlpha(float alpha);
    bool IsAnimating() const { return sequence.IsRunning(); }

private:
    Engine::Routine Sequence();
    Engine::Routine Fade(float from, float to);

    Engine::RoutineHandle sequence;
};

}  // namespace Kelmir::UI::Helpers
