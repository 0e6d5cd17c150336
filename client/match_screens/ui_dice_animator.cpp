// The dice's state machine.
#include "client/match_screens/ui_dice_animator.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Passes a state number to the animator and reports whether the roll state is active.
void UIDiceAnimator::SetStateByValue(int diceValue) {
    Engine::Log::Warning("SetStateByValue : " + std::to_string(diceValue));
    if (!animator) animator = GetComponent<Engine::Animator>();
    if (animator) animator->SetInteger("STATE", diceValue);
}

bool UIDiceAnimator::IsRolling() const {
    // Does not look the animator up itself, so it stays false until the reference is set.
    return animator && animator->IsInState("RollAnim");
}

}  // namespace Kelmir::Ludo::Gameplay::UI
