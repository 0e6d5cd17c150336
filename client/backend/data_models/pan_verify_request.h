// Request of "verifications/pan-validate": the ten-character PAN, trimmed.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct PANVerifyRequest : BaseRequest {
    std::string pan_no;
    JSON_FIELDS_DERIVED(PANVerifyRequest, BaseRequest, pan_no)
};

}  // namespace Kelmir::Networking::DataModels
