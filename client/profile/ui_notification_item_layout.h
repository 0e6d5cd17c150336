// The notification row's objects: a card with title, date and text that grows with the text.
#pragma once

#include "client/profile/ui_notification_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UINotificationItem* BuildUINotificationItem(Engine::GameObject* parent);

}  // namespace Kelmir::UI
