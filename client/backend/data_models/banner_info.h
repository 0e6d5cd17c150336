// One home banner; `action` and `action_data` drive the launch by action.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct BannerInfo {
    std::string action;
    std::string action_data;
    std::string image;
    std::string title;
    JSON_FIELDS(BannerInfo, action, action_data, image, title)
};

}  // namespace Kelmir::Networking::DataModels
