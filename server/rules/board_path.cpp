// Cell arithmetic of the seats' paths.
#include "server/rules/board_path.h"

namespace Kelmir::Server::Rules {

int BoardPath::CellAt(int seat, int progress) {
    if (seat < 0 || seat > 3 || progress < 0) return YardCell;
    if (progress >= GoalProgress) return GoalCell;
    // 51 track cells from the start cell (the one before it belongs to the home stretch of the
    // next seat round), then the seat's five home-column cells.
    if (progress <= 50) return (StartCell(seat) + progress) % TrackLength;
    return TrackLength + 5 * seat + (progress - 51);
}

bool BoardPath::IsSafeCell(int cell) {
    if (cell < 0 || cell >= TrackLength) return false;
    const int offset = ((cell - 1) % 13 + 13) % 13;
    return offset == 0 || offset == 8;
}

}  // namespace Kelmir::Server::Rules
