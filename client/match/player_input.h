// The dice of the current seat are known and it must choose a pawn (broadcast "PlayerInput").
#pragma once

#include <cstdint>
#include <vector>

#include "client/match/game_status.h"
#include "client/match/pawn.h"

namespace Kelmir::Ludo::Data {

struct PlayerInput : Networking::JsonConvertible {
    int dice = 0;
    int currentPlayerId = 0;
    // The pawns that may move.
    std::vector<Pawn> pawns;
    std::int64_t endTime = 0;
    std::int64_t startTime = 0;
    GameStatus gameStatus = GameStatus::ILDE;
    std::vector<int> diceStack;
    // The die's number in the match (from 1), for checking it after the match; 0 when not sent.
    int rollNumber = 0;

    JSON_FIELDS(PlayerInput, dice, currentPlayerId, pawns, endTime, startTime, gameStatus, diceStack,
                rollNumber)
};

}  // namespace Kelmir::Ludo::Data
