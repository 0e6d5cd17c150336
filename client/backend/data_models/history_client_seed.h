// One seat's client seed of a finished match, as the game history hands it out.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct HistoryClientSeed {
    int player_id = 0;
    std::string client_seed;  // empty: the seat sent none
    std::string source;       // "player", "service" (a bot's) or "none"; empty in older records
    JSON_FIELDS(HistoryClientSeed, player_id, client_seed, source)
};

}  // namespace Kelmir::Networking::DataModels
