// The connection or result state of a seat (on the wire as its integer value).
#pragma once

#include "engine/json/json_record.h"

namespace Kelmir::Ludo::Data {

enum class PlayerState { CONNECTED = 0, DISCONNECTED = 1, DISQUALIFIED = 2, LEFT = 3, WON = 4, LOST = 5 };
JSON_ENUM(PlayerState, CONNECTED, DISCONNECTED, DISQUALIFIED, LEFT, WON, LOST)

}  // namespace Kelmir::Ludo::Data
