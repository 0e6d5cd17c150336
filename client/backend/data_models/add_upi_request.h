// Request of "verifications/update-upi-info": a UPI address as typed.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct AddUpiRequest : BaseRequest {
    std::string upi;
    JSON_FIELDS_DERIVED(AddUpiRequest, BaseRequest, upi)
};

}  // namespace Kelmir::Networking::DataModels
