// Layout of the battle detail page.
#pragma once

#include "client/lobby/ui_battle_detail_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIBattleDetailPage* BuildUIBattleDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
