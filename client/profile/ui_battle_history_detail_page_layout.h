// Layout of the battle history detail page.
#pragma once

#include "client/profile/ui_battle_history_detail_page.h"

namespace Kelmir::UI {

UIBattleHistoryDetailPage* BuildUIBattleHistoryDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
