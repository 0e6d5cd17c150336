// Layout of the transaction history page with its filter popup.
#pragma once

#include "client/wallet/ui_transaction_history_page.h"

namespace Kelmir::UI {

UITransactionHistoryPage* BuildUITransactionHistoryPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
