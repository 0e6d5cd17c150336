// Data of "menu/notifications".
#pragma once

#include <vector>

#include "client/backend/data_models/notification_info.h"

namespace Kelmir::Networking::DataModels {

// Wraps the notification list in a record; it has no paging flag, unlike the battle history's
// answer.
struct NotificationListResponse {
    std::vector<NotificationInfo> notifications;
    JSON_FIELDS(NotificationListResponse, notifications)
};

}  // namespace Kelmir::Networking::DataModels
