// One row of the app-wide leaderboard.
#pragma once

#include <string>

#include "client/ui_toolkit/poolable_base.h"
#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

// Serves twice in LeaderboardResponse, as the user's own row and as the element of the ranking;
// `rank` is 0 until filled.
struct LeaderboardItemInfo : UI::Utilities::PoolableBase {
    int rank = 0;
    std::string username;
    std::string amount;
    std::string profile_pic;
    JSON_FIELDS(LeaderboardItemInfo, rank, username, amount, profile_pic)
};

}  // namespace Kelmir::Networking::DataModels
