// The notifications page's objects: header with back and help, and the list of cards.
#pragma once

#include "client/profile/ui_notifcation_list_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UINotifcationListPage* BuildUINotifcationListPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
