// Layout of the tournament detail page.
#pragma once

#include "client/lobby/ui_tournament_detail_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UITournamentDetailPage* BuildUITournamentDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
