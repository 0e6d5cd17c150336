// Request of "auth/login": asks for a one-time code for a ten-digit mobile number.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct OTPLogin : BaseRequest {
    std::string mobile;
    JSON_FIELDS_DERIVED(OTPLogin, BaseRequest, mobile)
};

}  // namespace Kelmir::Networking::DataModels
