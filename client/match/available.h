// Event "Available": names the room snapshot the client holds.
#pragma once

#include <utility>

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct Available : Networking::JsonConvertible {
    // The updateId of the held snapshot, 0 without one.
    int updateId = 0;
    Engine::Json::Text roomId;

    Available() = default;
    Available(int updateId, Engine::Json::Text roomId) : updateId(updateId), roomId(std::move(roomId)) {}

    JSON_FIELDS(Available, updateId, roomId)
};

}  // namespace Kelmir::Ludo::Data
