// The battle result screen on a canvas of its own.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/result_screen.h"

namespace Kelmir::Ludo::Gameplay::UI {

ResultScreen* BuildResultScreen();

}  // namespace Kelmir::Ludo::Gameplay::UI
