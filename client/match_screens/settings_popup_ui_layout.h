// The in-match settings popup on a canvas of its own (starts hidden).
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/settings_popup_ui.h"

namespace Kelmir::Ludo::Gameplay::UI {

SettingsPopupUI* BuildSettingsPopupUI();

}  // namespace Kelmir::Ludo::Gameplay::UI
