// "Init" on the lobby socket: authenticates the connection with the session token. The token is
// a credential and is never written to the log.
#pragma once

#include "client/socket/json_convertible.h"
#include "engine/json/text.h"

namespace Kelmir::Networking::DataModels {

struct LobbyInit : JsonConvertible {
    Engine::Json::Text token;
    JSON_FIELDS(LobbyInit, token)
};

}  // namespace Kelmir::Networking::DataModels
