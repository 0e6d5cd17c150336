// Layout of a tournament row (the template the tournament list recycles).
#pragma once

#include "client/lobby/ui_tournament_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// The row card under `parent`, inactive.
UITournamentItem* BuildUITournamentItem(Engine::GameObject* parent);

}  // namespace Kelmir::UI
