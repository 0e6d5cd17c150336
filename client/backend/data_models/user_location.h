// Request of "auth/validate-location" (offered by the service; no screen sends it).
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct UserLocation : BaseRequest {
    std::string state;
    JSON_FIELDS_DERIVED(UserLocation, BaseRequest, state)
};

}  // namespace Kelmir::Networking::DataModels
