// Layout of UISupportInfoPage.
#pragma once

#include "client/profile/ui_support_info_page.h"

namespace Kelmir::UI {

UISupportInfoPage* BuildUISupportInfoPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
