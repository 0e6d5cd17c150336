// The in-match player panels: the two-seat one placed by its top edge in canvas units, and the
// narrower one of bigger rooms.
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

// The narrower panel of a room of more than two seats, half the width of the two-seat one; the
// screen binds it to a seat, colours it and shows its roll button only for the own seat.
struct SeatPanelPlace {
    const char* name;
    // The row above the board hangs from the top edge, the row under it stands on the bottom
    // edge; `offset` is the distance from that edge, in canvas units.
    bool bottomRow;
    float offset;
    bool right;
};

GameplayPlayerUI* BuildSeatPanel(Engine::GameObject* canvas, const SeatPanelPlace& place);

}  // namespace Kelmir::Ludo::Gameplay::UI
