// TurnTimerUI: the countdown of a turn beside a player's panel — whole seconds in the label and
// a ring that empties with the time. It counts down on its own between server updates and, in
// the last 5 seconds, keeps the ticking sound going.
// Ownership: a component of the timer object. Thread safety: main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class TurnTimerUI : public Engine::Component {
    ENGINE_REFS(TurnTimerUI, timerLbl, timerImage)

public:
    Engine::Ref<Engine::Text> timerLbl;
    Engine::Ref<Engine::Image> timerImage;
    // Milliseconds.
    float _remainingTime = 0;
    float _totalTime = 10;

    void Show(bool show, float remainingTime);
    void UpdateTimer(float remainingTime);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
