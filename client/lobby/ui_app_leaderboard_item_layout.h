// The leaderboard standing's objects, as a row (list and own standing) or as a podium place.
#pragma once

#include <string>

#include "client/lobby/ui_app_leaderboard_item.h"
#include "engine/core/game_object.h"
#include "engine/gfx/color.h"

namespace Kelmir::UI {

enum class LeaderboardItemLook { Row, OwnRow, Podium };

// A row is `width` x 100 anchored to the parent's top-left; a podium place is 200 x 280.
UIAppLeaderboardItem* BuildUIAppLeaderboardItem(Engine::GameObject* parent, const std::string& name,
                                                LeaderboardItemLook look, float width = 672);

}  // namespace Kelmir::UI
