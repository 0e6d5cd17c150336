// The verify-PAN page's layout: what verification needs, and the ways back and to support.
#pragma once

#include "client/wallet/ui_verify_pan_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIVerifyPanPage* BuildUIVerifyPanPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
