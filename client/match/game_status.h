// The phase of a game (on the wire as its integer value). ILDE is spelled as the protocol has it.
#pragma once

#include "engine/json/json_record.h"

namespace Kelmir::Ludo::Data {

enum class GameStatus { ILDE = 0, PLAYER_TURN = 1, PAWN_INPUT = 2, PAWN_MOVE = 3, GAMEOVER = 4 };
JSON_ENUM(GameStatus, ILDE, PLAYER_TURN, PAWN_INPUT, PAWN_MOVE, GAMEOVER)

}  // namespace Kelmir::Ludo::Data
