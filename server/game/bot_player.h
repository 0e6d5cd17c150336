// How a bot seat picks a pawn: capture first, then reaching the goal, then leaving the yard, then a
// safe cell, else the lowest movable id. Deterministic for a given position.
// Thread safety: stateless.
#pragma once

#include "server/rules/ludo_match.h"

namespace Kelmir::Server {

class BotPlayer {
public:
    // A pawn id from match.MovablePawns() for the current seat, or -1 when none may move.
    static int ChoosePawn(const Rules::LudoMatch& match);
};

}  // namespace Kelmir::Server
