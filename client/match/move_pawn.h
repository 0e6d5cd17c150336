// Event "MovePawn": the pawn of the user's own seat chosen to move.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct MovePawn : Networking::JsonConvertible {
    int pawnId = 0;

    MovePawn() = default;
    explicit MovePawn(int pawnId) : pawnId(pawnId) {}

    JSON_FIELDS(MovePawn, pawnId)
};

}  // namespace Kelmir::Ludo::Data
