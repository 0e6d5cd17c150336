// Players waiting now in one battle, as a lobby snapshot reports it.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Networking::DataModels {

struct LobbyDataBattle : JsonConvertible {
    int count = 0;
    int battle_id = 0;
    JSON_FIELDS(LobbyDataBattle, count, battle_id)
};

}  // namespace Kelmir::Networking::DataModels
