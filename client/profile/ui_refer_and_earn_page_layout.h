// The refer-and-earn page's objects: the reward card with the code, copy and share, the total
// earned and the list of referred users.
#pragma once

#include "client/profile/ui_refer_and_earn_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIReferAndEarnPage* BuildUIReferAndEarnPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
