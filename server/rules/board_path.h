// The board as the rules see it: the cell a seat's pawn stands on after a number of steps along its
// path, start cells and safe cells. Cells use the numbering the client draws: 0..51 the shared track,
// 52 + 5 * seat .. 56 + 5 * seat the seat's home column, -1 the yard, -2 the goal.
#pragma once

namespace Kelmir::Server::Rules {

class BoardPath {
public:
    static constexpr int YardCell = -1;
    static constexpr int GoalCell = -2;
    static constexpr int TrackLength = 52;
    // Steps from the start cell to the goal: 50 more track cells, 5 home-column cells, the goal.
    static constexpr int GoalProgress = 56;
    // Progress of a pawn still in its yard.
    static constexpr int YardProgress = -1;

    // The cell where a seat's pawn enters the track: 1, 14, 27, 40.
    static int StartCell(int seat) { return 1 + 13 * seat; }
    // Progress -1 (yard) .. 56 (goal) to a cell; seat 0..3.
    static int CellAt(int seat, int progress);
    // Start cells and the cell eight steps after each: captures never happen there.
    static bool IsSafeCell(int cell);
};

}  // namespace Kelmir::Server::Rules
