// Request of "support/ticket/default-messages": messages after `latest_id` ("new") or before
// `older_id` ("old"). It stands alone: its body holds these three keys and none of the common
// request fields.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct SupportMessagesRequest {
    std::string mode;
    int older_id = 0;
    int latest_id = 0;
    JSON_WRITE_POLICY(Rest)
    JSON_FIELDS(SupportMessagesRequest, mode, older_id, latest_id)
};

}  // namespace Kelmir::Networking::DataModels
