// Layout of the tournament leaderboard tab.
#pragma once

#include "client/lobby/ui_tournament_leaderboard_list.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// The tab stretched over `parent`, inactive (the detail page's tab button switches it on).
UITournamentLeaderboardList* BuildUITournamentLeaderboardList(Engine::GameObject* parent);

}  // namespace Kelmir::UI
