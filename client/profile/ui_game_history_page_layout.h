// Layout of the game history page with its battles and tournaments tabs.
#pragma once

#include "client/profile/ui_game_history_page.h"

namespace Kelmir::UI {

UIGameHistoryPage* BuildUIGameHistoryPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
