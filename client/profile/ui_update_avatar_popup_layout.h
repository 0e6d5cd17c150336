// Layout of the avatar popup.
#pragma once

#include "client/profile/ui_update_avatar_popup.h"

namespace Kelmir::UI {

UIUpdateAvatarPopup* BuildUIUpdateAvatarPopup(Engine::GameObject* parent);

}  // namespace Kelmir::UI
