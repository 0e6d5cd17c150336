// One seat of a room with its pawns, lives and result.
#pragma once

#include <vector>

#include "client/match/pawn.h"
#include "client/match/player_state.h"

namespace Kelmir::Ludo::Data {

struct Player : Networking::JsonConvertible {
    // The user in this seat (matches User::userId).
    Engine::Json::Text userId;
    int playerId = 0;
    std::vector<Pawn> pawns;
    int lives = 0;
    PlayerState state = PlayerState::CONNECTED;
    // Finishing place; 1 is the winner.
    int winIndex = 0;
    float winAmount = 0;
    int score = 0;
    // The service plays this seat itself.
    bool isBot = false;

    JSON_FIELDS(Player, userId, playerId, pawns, lives, state, winIndex, winAmount, score, isBot)
};

}  // namespace Kelmir::Ludo::Data
