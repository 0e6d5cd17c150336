// The in-match player panel, placed by its top edge in canvas units.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include "client/match_screens/gameplay_player_ui.h"
#include "engine/core/game_object.h"
#include "engine/gfx/color.h"

namespace Kelmir::Ludo::Gameplay::UI {

struct PanelPlace {
    const char* name;
    bool own;
    Engine::Gfx::Color seat;
    // Top of the panel, in canvas units from the top edge.
    float top;
};

GameplayPlayerUI* BuildGameplayPanel(Engine::GameObject* canvas, const PanelPlace& place);

}  // namespace Kelmir::Ludo::Gameplay::UI
