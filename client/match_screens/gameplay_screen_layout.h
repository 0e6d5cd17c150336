// The gameplay overlay on `canvas`: room bar, player panels, dice, timers, banner and chat.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include <vector>
#include "client/match_screens/gameplay_screen.h"
#include "client/match_screens/settings_popup_ui.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

GameplayScreen* BuildGameplayScreen(Engine::GameObject* canvas, SettingsPopupUI* settings);

// The phrases of the chat picker, by chat index after the emoji.
const std::vector<const char*>& ChatPhrases();
// Number of animated emoji (chat indices 0 .. EmojiCount - 1).
int EmojiCount();

}  // namespace Kelmir::Ludo::Gameplay::UI
