// Everything needed to recompute a match's dice: the commitment the client received before it sent
// its seed, the server seed revealed after the match, the seats' client seeds in seat order and
// every roll; `dealt` for the modes whose dice are dealt to the seats before the first turn (move,
// tournament): the p-th value of the k-th of n seats is draw p * n + k + 1. The client logs it
// after each match; `ludo-verify-dice`, tools/verify_dice/verify_dice.py and the service's page
// read the same text.
#pragma once

#include <vector>

#include "client/match/client_seed.h"
#include "client/match/dice_roll.h"

namespace Kelmir::Ludo::Data {

struct FairDiceRecord : Networking::JsonConvertible {
    // SHA-256 of the server seed, lowercase hex; empty when the server made no commitment.
    Engine::Json::Text serverSeedHash;
    Engine::Json::Text serverSeed;
    std::vector<ClientSeed> clientSeeds;
    bool dealt = false;
    std::vector<DiceRoll> diceRolls;

    JSON_FIELDS(FairDiceRecord, serverSeedHash, serverSeed, clientSeeds, dealt, diceRolls)
};

}  // namespace Kelmir::Ludo::Data
