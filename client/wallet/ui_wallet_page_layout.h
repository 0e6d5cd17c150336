// The wallet page's layout: the total with the add-money button, the four balances, and the rows
// into withdrawing, transactions, tax details and support.
#pragma once

#include "client/wallet/ui_wallet_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIWalletPage* BuildUIWalletPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
