// Layouts of a leaderboard entry: the list row (the template the list recycles) and a podium
// place.
#pragma once

#include "client/lobby/ui_tournament_leaderboard_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// A list row under `parent`, inactive.
UITournamentLeaderboardItem* BuildUITournamentLeaderboardItem(Engine::GameObject* parent);
// Podium place `place` (1..3) under `parent`, centred at `x`; the first stands highest.
UITournamentLeaderboardItem* BuildUITournamentPodiumItem(Engine::GameObject* parent, int place, float x);

}  // namespace Kelmir::UI
