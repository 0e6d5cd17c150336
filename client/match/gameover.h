// The end of a match (broadcast "GameOver").
#pragma once

#include <vector>

#include "client/match/player.h"

namespace Kelmir::Ludo::Data {

struct Gameover : Networking::JsonConvertible {
    // Every seat with its result, not only the winner.
    std::vector<Player> winner;
    int topScore = 0;
    int remainingEntries = 0;
    Engine::Json::Text topScoreUserPic;
    // Empty when nobody holds a best score.
    Engine::Json::Text topScoreUsername;

    JSON_FIELDS(Gameover, winner, topScore, remainingEntries, topScoreUserPic, topScoreUsername)
};

}  // namespace Kelmir::Ludo::Data
