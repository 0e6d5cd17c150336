// Layout of the dice check on the battle result screen: a white card between the players' panels
// and the buttons, and the seeds overlay over the whole screen.
#pragma once

#include "client/match_screens/ui_dice_verification.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

// `parent` is the result screen's full-screen object.
UIDiceVerification* BuildUIDiceVerification(Engine::GameObject* parent);

}  // namespace Kelmir::Ludo::Gameplay::UI
