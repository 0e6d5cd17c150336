// Users online now in one game mode (`game_id` as decimal text), as a lobby snapshot reports it.
#pragma once

#include <string>

#include "client/socket/json_convertible.h"

namespace Kelmir::Networking::DataModels {

struct LobbyDataGame : JsonConvertible {
    int count = 0;
    std::string game_id;
    JSON_FIELDS(LobbyDataGame, count, game_id)
};

}  // namespace Kelmir::Networking::DataModels
