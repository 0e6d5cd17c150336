// Layout of the transaction detail page.
#pragma once

#include "client/wallet/ui_transaction_detail_page.h"

namespace Kelmir::UI {

UITransactionDetailPage* BuildUITransactionDetailPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
