// One message of the support chat; `user_id` 0 or less marks a message from support.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct SupportChatMessage {
    int id = 0;
    int ticket_id = 0;
    int admin_id = 0;
    int user_id = 0;
    std::string message;
    std::string file;
    std::string status;
    std::string created_at;
    JSON_FIELDS(SupportChatMessage, id, ticket_id, admin_id, user_id, message, file, status, created_at)
};

}  // namespace Kelmir::Networking::DataModels
