// The layout of the match screens in the gameplay scene: the overlay with both player panels,
// dice, timers, banner and chat pickers; the matchmaking screen; both result screens; the
// settings popup; the no-internet overlay. Everything is made by code here, in one place.
// Thread safety: main thread only (a scene builder or a test).
#pragma once
#include <vector>

#include "client/match_screens/gameplay_screen.h"
#include "client/match_screens/match_making_screen.h"
#include "client/match_screens/no_internet_ui.h"
#include "client/match_screens/result_screen.h"
#include "client/match_screens/settings_popup_ui.h"
#include "client/match_screens/tournament_result_screen.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

struct MatchScreens {
    Engine::GameObject* hudCanvas = nullptr;
    GameplayScreen* gameplay = nullptr;
    MatchMakingScreen* matchMaking = nullptr;
    ResultScreen* result = nullptr;
    TournamentResultScreen* tournamentResult = nullptr;
    SettingsPopupUI* settings = nullptr;
    // The overlay object the game socket shows while it reconnects (starts inactive).
    NoInternetUI* noInternet = nullptr;
};

// Builds every match screen as canvases of the scene being built. The board's area (the middle
// 720 x 720 of the screen) is left free of anything that takes a tap.
MatchScreens BuildMatchScreens();

// The phrases of the chat picker, by chat index after the emoji.
const std::vector<const char*>& ChatPhrases();
// Number of animated emoji (chat indices 0 .. EmojiCount - 1).
int EmojiCount();

}  // namespace Kelmir::Ludo::Gameplay::UI
