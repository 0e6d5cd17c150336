// One battle: its mode, seats, fees and prizes (money in rupees).
// `game_id` is an int here, but text in the requests and the start data.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/battle_win_info.h"

namespace Kelmir::Networking::DataModels {

struct BattleInfo {
    int id = 0;
    int game_id = 0;
    int tournament_id = 0;
    int room_size = 0;
    std::string name;
    std::string game_name;
    float commission = 0;
    float entry_fee = 0;
    float platform_fee = 0;
    float allowed_bonus = 0;
    int max_winner = 0;
    std::vector<BattleWinInfo> win_amounts;
    int commission_type = 0;
    int online_players = 0;
    // The service seats computer players in seats nobody took in time (battle list only).
    bool computer_players = false;
    JSON_FIELDS(BattleInfo, id, game_id, tournament_id, room_size, name, game_name, commission, entry_fee,
                platform_fee, allowed_bonus, max_winner, win_amounts, commission_type, online_players,
                computer_players)
};

}  // namespace Kelmir::Networking::DataModels
