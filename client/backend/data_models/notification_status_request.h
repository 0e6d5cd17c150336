// Request of "settings/notification-status": the push-notification setting being applied.
#pragma once

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct NotificationStatusRequest : BaseRequest {
    bool status = false;
    JSON_FIELDS_DERIVED(NotificationStatusRequest, BaseRequest, status)
};

}  // namespace Kelmir::Networking::DataModels
