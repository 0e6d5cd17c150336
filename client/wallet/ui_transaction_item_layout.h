// Layout of a transaction row.
#pragma once

#include "client/wallet/ui_transaction_item.h"

namespace Kelmir::UI {

UITransactionItem* BuildUITransactionItem(Engine::GameObject* parent, float width);

}  // namespace Kelmir::UI
