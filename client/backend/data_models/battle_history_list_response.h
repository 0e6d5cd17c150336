// Data of "game/history".
#pragma once

#include <vector>

#include "client/backend/data_models/battle_history_info.h"

namespace Kelmir::Networking::DataModels {

// Holds one page of finished battles, answering the page number that GetBattleHistoryRequest
// sends.
struct BattleHistoryListResponse {
    std::vector<BattleHistoryInfo> history;
    // False until set, so a default-made record reports no further page.
    bool has_more = false;
    JSON_FIELDS(BattleHistoryListResponse, history, has_more)
};

}  // namespace Kelmir::Networking::DataModels
