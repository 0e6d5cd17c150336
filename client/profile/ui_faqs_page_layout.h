// Layout of UIFAQsPage.
#pragma once

#include "client/profile/ui_faqs_page.h"

namespace Kelmir::UI {

UIFAQsPage* BuildUIFAQsPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
