// Request of "game/battles": the game mode (decimal text) whose battles are listed.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct BattleListRequest : BaseRequest {
    std::string game_id;
    JSON_FIELDS_DERIVED(BattleListRequest, BaseRequest, game_id)
};

}  // namespace Kelmir::Networking::DataModels
