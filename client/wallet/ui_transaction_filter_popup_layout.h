// Layout of the transaction filter popup.
#pragma once

#include "client/wallet/ui_transaction_filter_popup.h"

namespace Kelmir::UI {

class UITransactionHistoryPage;

// The popup under `parent` (the history page's object); its apply button calls `page`.
UITransactionFilterPopup* BuildUITransactionFilterPopup(Engine::GameObject* parent,
                                                        UITransactionHistoryPage* page);

}  // namespace Kelmir::UI
