// The play-again popup over the result screen.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/ui_play_again_popup.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

// A scrim over `parent` with the fee card; starts inactive.
UIPlayAgainPopup* BuildUIPlayAgainPopup(Engine::GameObject* parent);

}  // namespace Kelmir::Ludo::Gameplay::UI
