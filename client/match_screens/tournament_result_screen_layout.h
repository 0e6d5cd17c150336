// The tournament entry's result screen on a canvas of its own.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/tournament_result_screen.h"

namespace Kelmir::Ludo::Gameplay::UI {

TournamentResultScreen* BuildTournamentResultScreen();

}  // namespace Kelmir::Ludo::Gameplay::UI
