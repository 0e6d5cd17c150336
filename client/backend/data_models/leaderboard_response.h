// Data of "menu/leaderboard": the period covered, the user's own row and the ranking.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/leaderboard_item_info.h"

namespace Kelmir::Networking::DataModels {

struct LeaderboardResponse {
    std::string range;
    LeaderboardItemInfo user_rank;
    std::vector<LeaderboardItemInfo> leaderboard;
    JSON_FIELDS(LeaderboardResponse, range, user_rank, leaderboard)
};

}  // namespace Kelmir::Networking::DataModels
