// A match's dice record (seeds and rolls, docs/FAIRNESS.md) as the store keeps it and as the
// game history hands it out, so the history can repeat the dice check of the result screen.
// Thread safety: pure functions.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/backend/game_backend.h"

namespace Kelmir::Server {

class DiceRecordJson {
public:
    // The stored text: the keys of the "GameOver" record (serverSeed, serverSeedHash, clientSeeds,
    // diceRolls). Empty for a match without a server seed.
    static std::string Write(const DiceRecord& record);
    // The same keys as a record ("GameOver" carries them): each seed with its "source" ("player",
    // "service" for a bot's, "none"), and "dealt" for move and tournament modes.
    static nlohmann::json Json(const DiceRecord& record);
    // Adds the history keys (server_seed_hash, server_seed, client_seeds with player_id and
    // client_seed and source, dice_rolls with roll_number, player_id and dice, dice_dealt) for a
    // stored text; adds nothing
    // for an empty or unreadable one.
    static void AddHistoryKeys(std::string_view stored, nlohmann::ordered_json& row);
};

}  // namespace Kelmir::Server
