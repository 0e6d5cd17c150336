// LudoBoardBuilder: lays out the board of the gameplay scene — the four board pictures, the 72
// cell tiles, the yard places of every seat, the goal places and one pawn template per seat
// with its clips and step timing — and wires them into a LudoBoardManager. The board is laid out
// 9.6 units across in its own space (cells 0.64 wide), centred on the origin, and its root scales
// it by BoardScale: at the camera's narrowest view (half-height 9.6) a 9:16 screen then shows it
// 698 of 720 units across, the width the panels above and below leave it.
// Thread safety: main thread only (it creates scene objects).
#pragma once

#include "client/board/ludo_board_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay {

class LudoBoardBuilder {
public:
    static constexpr float BoardWorldSize = 9.6f;
    static constexpr float CellWorldSize = BoardWorldSize / 15.0f;
    static constexpr float BoardScale = 12.0f / 11.0f;

    // The board under `parent` (a root of the scene being built when null). The manager listens
    // to the match state store from the moment its object is active.
    static LudoBoardManager* Build(Engine::GameObject* parent = nullptr);
};

}  // namespace Kelmir::Ludo::Gameplay
