// Data of "game/battles".
#pragma once

#include <vector>

#include "client/backend/data_models/battle_info.h"

namespace Kelmir::Networking::DataModels {

// Carries the battles of the one game mode that BattleListRequest names, each with its own prize
// list.
struct BattleListResponse {
    std::vector<BattleInfo> battles;
    JSON_FIELDS(BattleListResponse, battles)
};

}  // namespace Kelmir::Networking::DataModels
