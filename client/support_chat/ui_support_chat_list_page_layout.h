// The support chat page's objects: header, conversation, picture preview and input bar.
#pragma once

#include "client/support_chat/ui_support_chat_list_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::SupportChat {

UISupportChatListPage* BuildUISupportChatListPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI::SupportChat
