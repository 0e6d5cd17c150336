// Request of "game/history": one page, from 0.
#pragma once

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct GetBattleHistoryRequest : BaseRequest {
    int page = 0;
    JSON_FIELDS_DERIVED(GetBattleHistoryRequest, BaseRequest, page)
};

}  // namespace Kelmir::Networking::DataModels
