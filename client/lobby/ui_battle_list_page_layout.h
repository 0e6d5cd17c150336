// Layout of the battle list page.
#pragma once

#include "client/lobby/ui_battle_list_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIBattleListPage* BuildUIBattleListPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
