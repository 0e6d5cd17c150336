// Layout of the edit-profile page.
#pragma once

#include "client/profile/ui_edit_profile_page.h"

namespace Kelmir::UI {

UIEditProfilePage* BuildUIEditProfilePage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
