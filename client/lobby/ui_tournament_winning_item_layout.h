// Layout of a prize row (the template the detail page copies for each prize).
#pragma once

#include "client/lobby/ui_tournament_winning_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// The row under `parent`, inactive.
UITournamentWinningItem* BuildUITournamentWinningItem(Engine::GameObject* parent);

}  // namespace Kelmir::UI
