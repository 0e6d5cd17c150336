// The prize for every rank from `rank_from` to `rank_to`.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct TournamentWinningItem {
    int id = 0;
    int rank_from = 0;
    int rank_to = 0;
    std::string amount;
    JSON_FIELDS(TournamentWinningItem, id, rank_from, rank_to, amount)
};

}  // namespace Kelmir::Networking::DataModels
