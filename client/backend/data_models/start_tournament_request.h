// Request of "tournaments/join": the tournament to enter, as decimal text of its id.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct StartTournamentRequest : BaseRequest {
    std::string tournament_id;
    JSON_FIELDS_DERIVED(StartTournamentRequest, BaseRequest, tournament_id)
};

}  // namespace Kelmir::Networking::DataModels
