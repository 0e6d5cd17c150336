// Whether the user's region allows paid play, with the message for the "Location Blocked" popup.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct StateInfo {
    std::string state;
    bool restricted = false;
    std::string msg;
    JSON_FIELDS(StateInfo, state, restricted, msg)
};

}  // namespace Kelmir::Networking::DataModels
