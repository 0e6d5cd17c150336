// Request of "payment/add-money": the amount in rupees and an optional promotion code.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct AddMoneyRequest : BaseRequest {
    float amount = 0;
    std::string promo;
    JSON_FIELDS_DERIVED(AddMoneyRequest, BaseRequest, amount, promo)
};

}  // namespace Kelmir::Networking::DataModels
