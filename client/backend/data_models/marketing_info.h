// An optional promotional popup of the home page.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct MarketingInfo {
    bool show = false;
    std::string image;
    std::string action;
    std::string action_data;
    JSON_FIELDS(MarketingInfo, show, image, action, action_data)
};

}  // namespace Kelmir::Networking::DataModels
