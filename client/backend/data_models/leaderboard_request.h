// Request of "menu/leaderboard": the period ("ALL" or the period name in capitals).
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct LeaderboardRequest : BaseRequest {
    std::string type;
    JSON_FIELDS_DERIVED(LeaderboardRequest, BaseRequest, type)
};

}  // namespace Kelmir::Networking::DataModels
