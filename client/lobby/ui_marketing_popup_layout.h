// Layout of the marketing popup.
#pragma once

#include "client/lobby/ui_marketing_popup.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIMarketingPopup* BuildUIMarketingPopup(Engine::GameObject* parent);

}  // namespace Kelmir::UI
