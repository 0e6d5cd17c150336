// One row of a tournament's ranking ("PENDING" while the rank is not final).
#pragma once

#include <string>

#include "client/ui_toolkit/poolable_base.h"
#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct TournamentLeaderboardItem : UI::Utilities::PoolableBase {
    int user_id = 0;
    std::string username;
    int score = 0;
    int rank = 0;
    std::string status;
    std::string amount;
    int entry_no = 0;
    std::string profile_pic;
    JSON_FIELDS(TournamentLeaderboardItem, user_id, username, score, rank, status, amount, entry_no,
                profile_pic)
};

}  // namespace Kelmir::Networking::DataModels
