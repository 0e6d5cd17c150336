// Layout of a stock avatar of the avatar popup.
#pragma once

#include "client/profile/ui_avatar_item.h"

namespace Kelmir::UI {

UIAvatarItem* BuildUIAvatarItem(Engine::GameObject* parent);

}  // namespace Kelmir::UI
