// The service's answer to "ClientSeed" (broadcast "ClientSeedResult"): a refused seed (late,
// repeated, unusable) does not count, and the match goes on.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct ClientSeedResult : Networking::JsonConvertible {
    bool accepted = false;
    // "SEED_TOO_LATE", "SEED_REPEATED" or "SEED_INVALID" when refused.
    Engine::Json::Text error;
    Engine::Json::Text message;

    JSON_FIELDS(ClientSeedResult, accepted, error, message)
};

}  // namespace Kelmir::Ludo::Data
