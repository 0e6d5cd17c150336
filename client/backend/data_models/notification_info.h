// One notification; `read` is set by the notifications page from the stored last-seen id.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct NotificationInfo {
    int id = 0;
    int user_id = 0;
    std::string image;
    std::string title;
    std::string description;
    std::string action;
    std::string action_data;
    std::string created_at;
    std::string deleted_at;
    bool read = false;
    JSON_FIELDS(NotificationInfo, id, user_id, image, title, description, action, action_data, created_at,
                deleted_at, read)
};

}  // namespace Kelmir::Networking::DataModels
