// One die of a match: the number of its draw (from 1: in classic modes the order rolled, in move and
// tournament modes the draw that dealt it), the seat that played it, the value.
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
