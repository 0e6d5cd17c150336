// The match screens of the gameplay scene: the overlay with the player panels, dice, timers,
// banner and chat pickers; the matchmaking screen; both result screens; the settings popup; the
// no-internet overlay. Each screen's layout is in its own `*_layout` file.
// Thread safety: main thread only (a scene builder or a test).
#pragma once
#include "client/match_screens/gameplay_screen.h"
#include "client/match_screens/gameplay_screen_layout.h"
#include "client/match_screens/match_guidance.h"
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
    // The own turn's prompt, the first match's tips and why a life went.
    MatchGuidance* guidance = nullptr;
};

// Builds every match screen as canvases of the scene being built. The board's area (the middle
// 720 x 720 of the screen) is left free of anything that takes a tap.
MatchScreens BuildMatchScreens();

}  // namespace Kelmir::Ludo::Gameplay::UI
