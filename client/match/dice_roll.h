// One die of a match: its number in the order rolled (from 1), the seat that rolled it, the value.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct DiceRoll : Networking::JsonConvertible {
    int rollNumber = 0;
    int playerId = 0;
    int dice = 0;

    JSON_FIELDS(DiceRoll, rollNumber, playerId, dice)
};

}  // namespace Kelmir::Ludo::Data
