// The tax page's layout: the four amounts of the year, a note on the rule, and the way to KYC.
#pragma once

#include "client/wallet/ui_tds_detail_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UITdsDetailPage* BuildUITdsDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
