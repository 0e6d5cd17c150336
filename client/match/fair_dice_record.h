// Everything needed to recompute a match's dice: the commitment the client received before the
// first roll, the server seed revealed after the match, the seats' client seeds in seat order and
// every roll. The client logs it after each match; `ludo-verify-dice` reads the same text.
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
    std::vector<DiceRoll> diceRolls;

    JSON_FIELDS(FairDiceRecord, serverSeedHash, serverSeed, clientSeeds, diceRolls)
};

}  // namespace Kelmir::Ludo::Data
