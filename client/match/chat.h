// An emoji or phrase sent to a seat (event and broadcast "Chat").
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct Chat : Networking::JsonConvertible {
    // Number of the emoji or phrase in the screen's list.
    int index = 0;
    // The seat that sends.
    int playerId = 0;
    // The addressed seat.
    int toPlayerId = 0;

    Chat() = default;
    Chat(int index, int playerId, int toPlayerId)
        : index(index), playerId(playerId), toPlayerId(toPlayerId) {}

    JSON_FIELDS(Chat, index, playerId, toPlayerId)
};

}  // namespace Kelmir::Ludo::Data
