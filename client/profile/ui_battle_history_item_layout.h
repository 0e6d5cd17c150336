// Layout of a battle history row.
#pragma once

#include "client/profile/ui_battle_history_item.h"

namespace Kelmir::UI {

UIBattleHistoryItem* BuildUIBattleHistoryItem(Engine::GameObject* parent, float width);

}  // namespace Kelmir::UI
