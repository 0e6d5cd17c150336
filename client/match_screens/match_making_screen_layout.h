// The matchmaking screen on a canvas of its own.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/match_making_screen.h"

namespace Kelmir::Ludo::Gameplay::UI {

MatchMakingScreen* BuildMatchMakingScreen();

}  // namespace Kelmir::Ludo::Gameplay::UI
