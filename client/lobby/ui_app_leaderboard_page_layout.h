// The app leaderboard page's objects: header with the period drop-down, podium, own standing
// and the recycling list.
#pragma once

#include "client/lobby/ui_app_leaderboard_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIAppLeaderboardPage* BuildUIAppLeaderboardPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
