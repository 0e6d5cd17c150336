// One lobby snapshot ("Data" on the lobby socket): online counts per battle and per game mode.
// The session keeps the latest one.
#pragma once

#include <vector>

#include "client/backend/data_models/lobby_data_battle.h"
#include "client/backend/data_models/lobby_data_game.h"

namespace Kelmir::Networking::DataModels {

struct LobbyData : JsonConvertible {
    int user_count = 0;
    int room_count = 0;
    int online_users = 0;
    int tournament_room_count = 0;
    std::vector<LobbyDataBattle> battles;
    std::vector<LobbyDataGame> games;
    JSON_FIELDS(LobbyData, user_count, room_count, online_users, tournament_room_count, battles, games)
};

}  // namespace Kelmir::Networking::DataModels
