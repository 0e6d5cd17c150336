// Layout of the settings page.
#pragma once

#include "client/profile/ui_settings_page.h"

namespace Kelmir::UI {

UISettingsPage* BuildUISettingsPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
