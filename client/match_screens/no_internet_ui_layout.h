// The no-internet overlay on a canvas of its own (starts hidden).
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/no_internet_ui.h"

namespace Kelmir::Ludo::Gameplay::UI {

NoInternetUI* BuildNoInternetUI();

}  // namespace Kelmir::Ludo::Gameplay::UI
