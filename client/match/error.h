// A failure the game server reports (broadcast "Error").
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct Error : Networking::JsonConvertible {
    bool status = false;
    // Shown to the user.
    Engine::Json::Text message;
    // A code; "MATCH_MAKING_TIMEOUT" means no opponent was found in time.
    Engine::Json::Text error;

    JSON_FIELDS(Error, status, message, error)
};

}  // namespace Kelmir::Ludo::Data
