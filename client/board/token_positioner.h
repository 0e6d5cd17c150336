// TokenPositioner: the small grid that pawns sharing one place stand in, centred on the place.
// Pure computation; thread safety: none needed.
#pragma once

#include <vector>

#include "engine/gfx/geometry.h"

namespace Kelmir::Ludo::Gameplay {

class TokenPositioner {
public:
    static constexpr float CellSize = 0.32f;
    static constexpr float HalfCellSize = 0.16f;

    // n places in `columns` columns around `position`, filled row by row from the top-left.
    static std::vector<Engine::Gfx::Vec2> CalculateTokenPositions(Engine::Gfx::Vec2 position, int n,
                                                                  int columns);
};

}  // namespace Kelmir::Ludo::Gameplay
