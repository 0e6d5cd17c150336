// The chat bubble's objects: both sides with text, picture and time.
#pragma once

#include <string>

#include "client/support_chat/ui_chat_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::SupportChat {

// A full-width row under `parent`, anchored to its top; starts active.
UIChatItem* BuildUIChatItem(Engine::GameObject* parent, const std::string& name = "UIChatItem");

}  // namespace Kelmir::UI::SupportChat
