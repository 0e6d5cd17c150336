// The life of a game room, as the game server reports it (on the wire as its integer value).
#pragma once

#include "engine/json/json_record.h"

namespace Kelmir::Ludo::Data {

enum class RoomState { WAITING = 0, STARTING = 1, STARTED = 2, COMPLETED = 3 };
JSON_ENUM(RoomState, WAITING, STARTING, STARTED, COMPLETED)

}  // namespace Kelmir::Ludo::Data
