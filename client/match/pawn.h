// One pawn of a seat. Cells: 0..51 the shared track, 52..71 the home columns, -1 the yard,
// -2 the goal.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct Pawn : Networking::JsonConvertible {
    int playerId = 0;
    int pawnId = 0;
    int currentIndex = 0;
    int targetIndex = 0;
    int score = 0;

    Pawn() = default;
    // A pawn of a seat and number; both cells start at 0.
    Pawn(int playerIndex, int pawnIndex) : playerId(playerIndex), pawnId(pawnIndex) {}

    // Identity is the seat and the number; cells and score do not take part.
    bool Equals(const Pawn& pawnInfo) const {
        return playerId == pawnInfo.playerId && pawnId == pawnInfo.pawnId;
    }

    JSON_FIELDS(Pawn, playerId, pawnId, currentIndex, targetIndex, score)
};

}  // namespace Kelmir::Ludo::Data
