// Request of "payment/withdraw-summary" and "payment/withdraw-money": amount and route.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct WithdrawMoneyRequest : BaseRequest {
    float amount = 0;
    std::string to;
    JSON_FIELDS_DERIVED(WithdrawMoneyRequest, BaseRequest, amount, to)
};

}  // namespace Kelmir::Networking::DataModels
