// Data of both support operations: the mode echoed and the messages.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/support_chat_message.h"

namespace Kelmir::Networking::DataModels {

struct SupportMessagesResponse {
    std::string mode;
    std::vector<SupportChatMessage> messages;
    JSON_FIELDS(SupportMessagesResponse, mode, messages)
};

}  // namespace Kelmir::Networking::DataModels
