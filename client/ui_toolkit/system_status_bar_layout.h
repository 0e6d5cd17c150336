// Layout of the in-app status bar: a thin strip across the top of a full-screen page with the
// clock and the battery gauge at its right end, over the page's purple top.
// Thread safety: main thread only.
#pragma once

#include "client/ui_toolkit/system_status_bar.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

SystemStatusBar* BuildSystemStatusBar(Engine::GameObject* parent);

}  // namespace Kelmir::UI
