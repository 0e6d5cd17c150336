// Request of "auth/validate-login": the stored login checked again with the device's push token and location.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct ValidateLoginRequest : BaseRequest {
    std::string fcm_token;
    std::string state;
    double latitude = 0;
    double longitude = 0;
    JSON_FIELDS_DERIVED(ValidateLoginRequest, BaseRequest, fcm_token, state, latitude, longitude)
};

}  // namespace Kelmir::Networking::DataModels
