// The withdrawal page's layout: the winnings, the amount field, the payout accounts with their
// choice toggles and add buttons, the summary of tax and charges, and the withdraw button.
#pragma once

#include "client/wallet/ui_withdraw_money_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIWithdrawMoneyPage* BuildUIWithdrawMoneyPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
