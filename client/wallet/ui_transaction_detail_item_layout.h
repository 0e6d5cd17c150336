// Layout of a transaction detail row.
#pragma once

#include "client/wallet/ui_transaction_detail_item.h"

namespace Kelmir::UI {

UITransactionDetailItem* BuildUITransactionDetailItem(Engine::GameObject* parent, float width);

}  // namespace Kelmir::UI
