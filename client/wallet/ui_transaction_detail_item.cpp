// A transaction detail row.
#include "client/wallet/ui_transaction_detail_item.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI {

void UITransactionDetailItem::SetData(const Networking::DataModels::TransactionDetailItem& info) {
    _transactionInfo = info;
    if (titleText) titleText->text = info.title;
    if (valueText) {
        valueText->text = info.value;
        valueText->bold = info.is_bold;
    }
    // A row copied from the hidden template starts hidden as well, so it is shown only here, once
    // its texts are filled in.
    gameObject()->SetActive(true);
}

}  // namespace Kelmir::UI
