// The shared-place grid.
#include "client/board/token_positioner.h"

namespace Kelmir::Ludo::Gameplay {

std::vector<Engine::Gfx::Vec2> TokenPositioner::CalculateTokenPositions(Engine::Gfx::Vec2 position, int n,
                                                                        int columns) {
    std::vector<Engine::Gfx::Vec2> places;
    if (n <= 0 || columns <= 0) return places;
    // Rounds up so a partly filled last row counts: 5 places in 2 columns give (5 + 1) / 2 = 3
    // rows.
    const int rows = (n + columns - 1) / columns;
    places.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Four places in two columns land 0.16 either side of the centre, the first at -0.16,
        // +0.16. A short row keeps to the left, since the width always counts all columns.
        places.push_back({position.x + column * CellSize - columns * CellSize / 2 + HalfCellSize,
                          position.y + rows * CellSize / 2 - row * CellSize - HalfCellSize});
    }
    return places;
}

}  // namespace Kelmir::Ludo::Gameplay
