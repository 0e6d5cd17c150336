// One finished battle of the game history.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/battle_info.h"
#include "client/backend/data_models/history_client_seed.h"
#include "client/backend/data_models/history_dice_roll.h"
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
    // The match's dice record (docs/FAIRNESS.md), so the detail page can check the dice again;
    // empty for matches the service kept no record of.
    std::string server_seed_hash;
    std::string server_seed;
    std::vector<HistoryClientSeed> client_seeds;
    std::vector<HistoryDiceRoll> dice_rolls;
    // Move and tournament modes: the dice were dealt to the seats (see FairDiceRecord).
    bool dice_dealt = false;
    JSON_FIELDS(BattleHistoryInfo, id, game_id, battle_id, room_code, user_ids, winner_ids, started_at,
                ended_at, battle_info, users_info, server_seed_hash, server_seed, client_seeds, dice_rolls,
                dice_dealt)
};

}  // namespace Kelmir::Networking::DataModels
