// A pawn moves (broadcast "PawnMove"), possibly capturing another.
#pragma once

#include <optional>
#include <vector>

#include "client/match/pawn.h"

namespace Kelmir::Ludo::Data {

struct PawnMove : Networking::JsonConvertible {
    int currentPlayerId = 0;
    int dice = 0;
    // currentIndex is the cell it leaves, targetIndex the cell it reaches.
    Pawn pawn;
    // The captured pawn (targetIndex -1, its yard); empty when nothing was captured.
    std::optional<Pawn> killed;
    std::vector<int> diceStack;

    JSON_FIELDS(PawnMove, currentPlayerId, dice, pawn, killed, diceStack)
};

}  // namespace Kelmir::Ludo::Data
