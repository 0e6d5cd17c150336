// The end of a match (broadcast "GameOver").
#pragma once

#include <vector>

#include "client/match/client_seed.h"
#include "client/match/dice_roll.h"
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
    // The dice of the match, revealed now that it is over (docs/FAIRNESS.md).
    Engine::Json::Text serverSeed;
    Engine::Json::Text serverSeedHash;
    std::vector<ClientSeed> clientSeeds;
    // Move and tournament modes: the seats' dice were dealt from the seeds before the first turn.
    bool dealt = false;
    std::vector<DiceRoll> diceRolls;

    JSON_FIELDS(Gameover, winner, topScore, remainingEntries, topScoreUserPic, topScoreUsername, serverSeed,
                serverSeedHash, clientSeeds, dealt, diceRolls)
};

}  // namespace Kelmir::Ludo::Data
