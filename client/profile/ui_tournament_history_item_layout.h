// Layout of a tournament history row.
#pragma once

#include "client/profile/ui_tournament_history_item.h"

namespace Kelmir::UI {

UITournamentHistoryItem* BuildUITournamentHistoryItem(Engine::GameObject* parent, float width);

}  // namespace Kelmir::UI
