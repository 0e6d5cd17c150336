// Data of "wallet/transactions".
#pragma once

#include <vector>

#include "client/backend/data_models/transaction_info.h"

namespace Kelmir::Networking::DataModels {

// Pairs a batch of rows with `last_id` and the `has_more` flag; an unfilled record has no rows, 0
// and false.
struct TransactionListResponse {
    int last_id = 0;
    std::vector<TransactionInfo> transactions;
    bool has_more = false;
    JSON_FIELDS(TransactionListResponse, last_id, transactions, has_more)
};

}  // namespace Kelmir::Networking::DataModels
