// One finished battle of the game history.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/battle_info.h"
#include "client/backend/data_models/user_info.h"
#include "client/ui_toolkit/poolable_base.h"

namespace Kelmir::Networking::DataModels {

struct BattleHistoryInfo : UI::Utilities::PoolableBase {
    int id = 0;
    int game_id = 0;
    int battle_id = 0;
    std::string room_code;
    std::string user_ids;
    std::vector<std::string> winner_ids;
    std::string started_at;
    std::string ended_at;
    BattleInfo battle_info;
    std::vector<UserInfo> users_info;
    JSON_FIELDS(BattleHistoryInfo, id, game_id, battle_id, room_code, user_ids, winner_ids, started_at,
                ended_at, battle_info, users_info)
};

}  // namespace Kelmir::Networking::DataModels
