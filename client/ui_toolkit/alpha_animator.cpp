// Fade in, hold, fade out.
#include "client/ui_toolkit/alpha_animator.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace Kelmir::UI::Helpers {

// Runs one fade sequence at a time as a routine: a running one is stopped first, so two never
// write alpha against each other.
void AlphaAnimator::StartAnimate() {
    if (sequence) StopRoutine(sequence);
    sequence = StartRoutine(Sequence());
}

void AlphaAnimator::SetAlpha(float alpha) {
    if (!gameObject()) return;
    for (auto* graphic : gameObject()->GetComponentsInChildren<Engine::Graphic>(true))
        graphic->SetAlpha(alpha);
}

Engine::Routine AlphaAnimator::Sequence() {
    co_await Fade(0, 1);
    co_await Engine::WaitForSeconds(delay);
    co_await Fade(1, 0);
    // Clears its own handle, so the next StartAnimate finds nothing to stop.
    sequence.Reset();
}

Engine::Routine AlphaAnimator::Fade(float from, float to) {
    float elapsed = 0;
    while (elapsed < duration) {
        SetAlpha(from + std::clamp(elapsed / duration, 0.0f, 1.0f) * (to - from));
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
    }
    // The loop ends before writing the final value; a zero duration jumps straight here.
    SetAlpha(to);
}

}  // namespace Kelmir::UI::Helpers
