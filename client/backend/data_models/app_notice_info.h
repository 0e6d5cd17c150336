// An optional notice of the home page (`delay` in seconds).
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct AppNoticeInfo {
    bool show = false;
    float delay = 0;
    int time_gap = 0;
    std::string content;
    JSON_FIELDS(AppNoticeInfo, show, delay, time_gap, content)
};

}  // namespace Kelmir::Networking::DataModels
