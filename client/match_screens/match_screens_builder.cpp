// The match screens of the gameplay scene, each from its own layout file.
#include "client/match_screens/match_screens_builder.h"

#include "client/match_screens/gameplay_screen_layout.h"
#include "client/match_screens/match_guidance_layout.h"
#include "client/match_screens/match_making_screen_layout.h"
#include "client/match_screens/no_internet_ui_layout.h"
#include "client/match_screens/result_screen_layout.h"
#include "client/match_screens/settings_popup_ui_layout.h"
#include "client/match_screens/tournament_result_screen_layout.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::UiFactory;

MatchScreens BuildMatchScreens() {
    MatchScreens screens;
    // Built first so the overlay's settings button can open it; drawn above the overlay.
    screens.settings = BuildSettingsPopupUI();
    screens.hudCanvas = UiFactory::CreateCanvas("GameplayCanvas", 10);
    screens.gameplay = BuildGameplayScreen(screens.hudCanvas, screens.settings);
    screens.result = BuildResultScreen();
    screens.tournamentResult = BuildTournamentResultScreen();
    screens.matchMaking = BuildMatchMakingScreen();
    screens.noInternet = BuildNoInternetUI();
    screens.guidance = BuildMatchGuidance();
    return screens;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
