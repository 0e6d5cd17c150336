// Request of "wallet/transactions": one page, with optional type and period filters.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct GetTransactionsRequest : BaseRequest {
    int page = 0;
    std::string type;
    std::string date_type;
    JSON_FIELDS_DERIVED(GetTransactionsRequest, BaseRequest, page, type, date_type)
};

}  // namespace Kelmir::Networking::DataModels
