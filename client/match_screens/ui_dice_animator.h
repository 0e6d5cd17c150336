// UIDiceAnimator: drives a dice's state machine through its integer parameter "STATE": -2 no
// action, -1 idle (waiting for a roll), 0 rolling (state "RollAnim"), 1..6 a face.
// Ownership: a component of the dice object. Thread safety: main thread only.
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class UIDiceAnimator : public Engine::Component {
    ENGINE_REFS(UIDiceAnimator, animator)

public:
    Engine::Ref<Engine::Animator> animator;

    void SetStateByValue(int diceValue);
    // Whether the dice's state machine is in "RollAnim" now.
    bool IsRolling() const;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
