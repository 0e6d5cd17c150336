// One seat's part of the match's dice: the seed its client sent ("ClientSeed"), one the service drew
// for a bot, or none. Revealed in "GameOver" so every player can recompute the dice.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct ClientSeed : Networking::JsonConvertible {
    int playerId = 0;
    Engine::Json::Text clientSeed;
    // "player", "service" (a bot's, from the service's own source) or "none"; empty from a service
    // that does not say.
    Engine::Json::Text source;

    JSON_FIELDS(ClientSeed, playerId, clientSeed, source)
};

}  // namespace Kelmir::Ludo::Data
