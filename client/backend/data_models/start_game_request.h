// Request of "game/start": the battle to join, as decimal text of its id.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct StartGameRequest : BaseRequest {
    std::string battle_id;
    JSON_FIELDS_DERIVED(StartGameRequest, BaseRequest, battle_id)
};

}  // namespace Kelmir::Networking::DataModels
