// Layout of UICMSPage.
#pragma once

#include "client/profile/ui_cms_page.h"

namespace Kelmir::UI {

UICMSPage* BuildUICMSPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
