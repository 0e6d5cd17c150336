// The user's region and position as the host reports them.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct UserLocationData {
    std::string state;
    double longitude = 0;
    double latitude = 0;
    JSON_FIELDS(UserLocationData, state, longitude, latitude)
};

}  // namespace Kelmir::Networking::DataModels
