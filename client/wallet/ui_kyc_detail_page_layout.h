// The KYC page's layout: the profile picture, the section that takes a PAN and the section that
// shows the verified one, and the way to help.
#pragma once

#include "client/wallet/ui_kyc_detail_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIKycDetailPage* BuildUIKycDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
