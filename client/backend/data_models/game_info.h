// One game mode offered on the home page.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct GameInfo {
    int id = 0;
    std::string title;
    std::string description;
    JSON_FIELDS(GameInfo, id, title, description)
};

}  // namespace Kelmir::Networking::DataModels
