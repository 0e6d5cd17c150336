// Request of "payment/withdraw-summary" and "payment/withdraw-money": amount and route, and for a
// withdrawal the id its page made for it, the same on every retry of it, so that the service takes
// the winnings once however often the request arrives (empty: none, as older clients send).
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct WithdrawMoneyRequest : BaseRequest {
    float amount = 0;
    std::string to;
    std::string request_id;
    JSON_FIELDS_DERIVED(WithdrawMoneyRequest, BaseRequest, amount, to, request_id)
};

}  // namespace Kelmir::Networking::DataModels
