// Request of "tournaments/list" and "tournaments/history": one page of the list.
#pragma once

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct TournamentListRequest : BaseRequest {
    int page = 0;
    JSON_FIELDS_DERIVED(TournamentListRequest, BaseRequest, page)
};

}  // namespace Kelmir::Networking::DataModels
