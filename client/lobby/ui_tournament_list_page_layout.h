// Layout of the tournament list page.
#pragma once

#include "client/lobby/ui_tournament_list_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UITournamentListPage* BuildUITournamentListPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
