// Data of "tournaments/leaderboard": the user's own entries and one page of the ranking.
#pragma once

#include <vector>

#include "client/backend/data_models/tournament_leaderboard_item.h"

namespace Kelmir::Networking::DataModels {

struct TournamentLeaderboardListResponse {
    std::vector<TournamentLeaderboardItem> user;
    std::vector<TournamentLeaderboardItem> users;
    bool has_more = false;
    JSON_FIELDS(TournamentLeaderboardListResponse, user, users, has_more)
};

}  // namespace Kelmir::Networking::DataModels
