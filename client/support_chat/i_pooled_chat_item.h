// IPooledChatItem: what the pooled chat view asks of its bubble rows.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/support_chat_message.h"

namespace Kelmir::UI::SupportChat {

class IPooledChatItem {
public:
    virtual ~IPooledChatItem() = default;
    // Binds the message and makes the row active; a row already bound to that id may skip it.
    virtual void SetData(const Networking::DataModels::SupportChatMessage& data) = 0;
    // Forgets the bound message, so that the next SetData binds afresh.
    virtual void Reset() = 0;
};

}  // namespace Kelmir::UI::SupportChat
