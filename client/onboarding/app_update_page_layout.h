// The update page's layout: the offer, download and install cards on the purple sign-in backdrop.
#pragma once

#include "client/onboarding/app_update_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

AppUpdatePage* BuildAppUpdatePage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
