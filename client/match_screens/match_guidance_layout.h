// Layout of the match's guidance: the prompt pill on the board's bottom edge and the tip card over
// its top half, on their own canvas above the overlay. Neither takes a tap, so the board plays on
// beneath them.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/match_guidance.h"

namespace Kelmir::Ludo::Gameplay::UI {

MatchGuidance* BuildMatchGuidance();

}  // namespace Kelmir::Ludo::Gameplay::UI
