// One row of the transaction history; a "-" in `amount` marks a debit.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/transaction_detail_item.h"
#include "client/ui_toolkit/poolable_base.h"

namespace Kelmir::Networking::DataModels {

struct TransactionInfo : UI::Utilities::PoolableBase {
    std::string trans_type;
    std::string trans_name;
    std::string item_type;
    std::string item_description;
    std::string status;
    std::string amount;
    std::string created_at;
    std::string invoice_link;
    int transaction_id = 0;
    bool show_support_btn = false;
    std::vector<TransactionDetailItem> items;
    // A withdrawal's payout: "IN_REVIEW", "PAID" or "REFUNDED"; empty for every other row.
    std::string withdrawal_state;
    std::string payout_reference;  // the provider's reference once paid
    std::string requested_at;
    std::string settled_at;  // empty until paid or refunded
    JSON_FIELDS(TransactionInfo, trans_type, trans_name, item_type, item_description, status, amount,
                created_at, invoice_link, transaction_id, show_support_btn, items, withdrawal_state,
                payout_reference, requested_at, settled_at)
};

}  // namespace Kelmir::Networking::DataModels
