// One per-game asset package of the init data.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct AssetInfo {
    std::string game_id;
    float asset_ver = 0;
    std::string asset_url;
    JSON_FIELDS(AssetInfo, game_id, asset_ver, asset_url)
};

}  // namespace Kelmir::Networking::DataModels
