// This client's part of the match's dice (event "ClientSeed"), sent once per match after the
// service's commitment arrived; the answer is "ClientSeedResult".
#pragma once

#include <string>

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct ClientSeedMessage : Networking::JsonConvertible {
    Engine::Json::Text clientSeed;

    ClientSeedMessage() = default;
    explicit ClientSeedMessage(std::string seed) : clientSeed(std::move(seed)) {}

    JSON_FIELDS(ClientSeedMessage, clientSeed)
};

}  // namespace Kelmir::Ludo::Data
