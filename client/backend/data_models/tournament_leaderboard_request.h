// Request of "tournaments/leaderboard": one page of a tournament's ranking.
#pragma once

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct TournamentLeaderboardRequest : BaseRequest {
    int tournament_id = 0;
    int page = 0;
    JSON_FIELDS_DERIVED(TournamentLeaderboardRequest, BaseRequest, tournament_id, page)
};

}  // namespace Kelmir::Networking::DataModels
