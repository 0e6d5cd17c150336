// One seat's part of the match's dice: the seed its client sent with Init (empty for a bot or a
// client that sent none). Revealed in "GameOver" so every player can recompute the dice.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct ClientSeed : Networking::JsonConvertible {
    int playerId = 0;
    Engine::Json::Text clientSeed;

    JSON_FIELDS(ClientSeed, playerId, clientSeed)
};

}  // namespace Kelmir::Ludo::Data
