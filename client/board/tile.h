// Tile: one place of the board in the scene — a cell, a yard place or a goal place. The board
// manager reads every tile's world position after turning the board.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Ludo::Gameplay {

class Tile : public Engine::Component {
    ENGINE_REFS(Tile)

public:
    // World x and y of the tile's object; the origin when it has no Transform.
    Engine::Gfx::Vec2 GetPosition() const;
};

}  // namespace Kelmir::Ludo::Gameplay
