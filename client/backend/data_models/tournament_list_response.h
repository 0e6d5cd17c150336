// Data of "tournaments/list".
#pragma once

#include <vector>

#include "client/backend/data_models/tournament_info.h"

namespace Kelmir::Networking::DataModels {

// Wraps the tournaments as the answer's single field; unlike the history answer, it has no
// `has_more`.
struct TournamentListResponse {
    std::vector<TournamentInfo> tournaments;
    JSON_FIELDS(TournamentListResponse, tournaments)
};

}  // namespace Kelmir::Networking::DataModels
