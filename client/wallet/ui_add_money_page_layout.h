// The add-money page's layout: the current balance, the amount field with quick amounts, the
// proceed button and the way to support.
#pragma once

#include "client/wallet/ui_add_money_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIAddMoneyPage* BuildUIAddMoneyPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
