// Data of "tournaments/history".
#pragma once

#include <vector>

#include "client/backend/data_models/tournament_info.h"

namespace Kelmir::Networking::DataModels {

// One answer's tournaments as full `TournamentInfo` records; until it is filled the list is empty
// and `has_more` false.
struct TournamentHistoryResponse {
    std::vector<TournamentInfo> history;
    bool has_more = false;
    JSON_FIELDS(TournamentHistoryResponse, history, has_more)
};

}  // namespace Kelmir::Networking::DataModels
