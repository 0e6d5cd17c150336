// The rules' cell arithmetic must agree with the path the client animates cell by cell.
#include "server/rules/board_path.h"

#include <gtest/gtest.h>

#include <set>

namespace Kelmir::Server::Rules {
namespace {

// The client's next-cell rule, written out independently of BoardPath.
int ClientNextIndex(int seat, int i) {
    if (i == -2) return -2;
    const int start = 1 + 13 * seat;
    // Seat 0 needs its own case because start - 2 would be -1, the yard. Seat 1 starts at 14,
    // leaves the track after 12 and enters its column at 57.
    const int lastTrack = seat == 0 ? 51 : start - 2;
    const int column = 52 + 5 * seat;
    if (i == -1) return start;
    if (i == column + 4) return -2;
    if (i == lastTrack) return column;
    const int next = i + 1;
    // The track wraps from 51 to 0 for seats 1 to 3: for seat 1, next is 52, below its column at
    // 57, so it becomes 0.
    if (next >= 52 && next < column) return 0;
    return next;
}

TEST(BoardPath, EveryStepMatchesTheClientsWalk) {
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(BoardPath::CellAt(seat, BoardPath::YardProgress), BoardPath::YardCell);
        for (int p = BoardPath::YardProgress; p < BoardPath::GoalProgress; ++p) {
            // Each step starts from CellAt's own cell, so a mismatch is reported at the progress
            // where it arises.
            EXPECT_EQ(BoardPath::CellAt(seat, p + 1), ClientNextIndex(seat, BoardPath::CellAt(seat, p))) << p;
        }
        EXPECT_EQ(BoardPath::CellAt(seat, BoardPath::GoalProgress), BoardPath::GoalCell);
    }
}

TEST(BoardPath, LandmarkCells) {
    // Seat 1 shows the wrap: 14 + 37 = 51, then progress 38 gives 0. Seat 4 does not exist and
    // yields -1.
    struct Case {
        int seat, progress, cell;
    } cases[] = {
        {0, 0, 1},   {0, 50, 51}, {0, 51, 52}, {0, 55, 56}, {1, 0, 14},  {1, 37, 51}, {1, 38, 0},
        {1, 50, 12}, {1, 51, 57}, {2, 0, 27},  {2, 50, 25}, {2, 51, 62}, {2, 55, 66}, {3, 0, 40},
        {3, 50, 38}, {3, 51, 67}, {3, 55, 71}, {3, 56, -2}, {0, -1, -1}, {4, 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardPath::CellAt(c.seat, c.progress), c.cell) << c.seat << " " << c.progress;
    }
}

TEST(BoardPath, SafeCellsAreTheStartsAndEightAfterEach) {
    std::set<int> safe;
    // The range takes in goal, yard and the home columns 52 to 71, none of which may count as
    // safe.
    for (int cell = -2; cell < 72; ++cell) {
        if (BoardPath::IsSafeCell(cell)) safe.insert(cell);
    }
    EXPECT_EQ(safe, (std::set<int>{1, 9, 14, 22, 27, 35, 40, 48}));
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_TRUE(BoardPath::IsSafeCell(BoardPath::CellAt(seat, 0)));
        EXPECT_TRUE(BoardPath::IsSafeCell(BoardPath::CellAt(seat, 8)));
    }
}

}  // namespace
}  // namespace Kelmir::Server::Rules
