// Matching two frames' calls (Myers' O(ND) difference) and turning the unmatched ones into damage.
#include "engine/gfx/draw_list_diff.h"

#include <vector>

namespace Kelmir::Engine::Gfx {

namespace {

// Beyond this many unmatched calls the search stops and everything between the common start and
// end counts as changed: that many changes redraw most of the frame anyway.
constexpr int MaxEdits = 160;

void DamageRange(const DrawList& list, std::size_t from, std::size_t to, DamageRegion& damage) {
    for (std::size_t i = from; i < to; ++i) damage.Add(list[i].bounds);
}

}  // namespace

void AddChangedAreas(const DrawList& before, const DrawList& after, DamageRegion& damage) {
    // The common start and end first: most frames change a few calls in the middle.
    std::size_t start = 0;
    while (start < before.Size() && start < after.Size() && before.Same(start, after, start)) ++start;
    std::size_t endBefore = before.Size(), endAfter = after.Size();
    while (endBefore > start && endAfter > start && before.Same(endBefore - 1, after, endAfter - 1)) {
        --endBefore;
        --endAfter;
    }
    const int n = static_cast<int>(endBefore - start), m = static_cast<int>(endAfter - start);
    if (n == 0 || m == 0) {
        DamageRange(before, start, endBefore, damage);
        DamageRange(after, start, endAfter, damage);
        return;
    }
    auto same = [&](int x, int y) {
        return before.Same(start + static_cast<std::size_t>(x), after, start + static_cast<std::size_t>(y));
    };

    // Forward search; trace[d] is the furthest x on each diagonal k = x - y before step d.
    const int offset = MaxEdits + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * MaxEdits + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= MaxEdits && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                   : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) {
        DamageRange(before, start, endBefore, damage);
        DamageRange(after, start, endAfter, damage);
        return;
    }

    // Back along the path: each non-diagonal step is a call only one frame has.
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& pv = trace[static_cast<std::size_t>(d)];
        int k = x - y;
        int prevK = (k == -d || (k != d && pv[offset + k - 1] < pv[offset + k + 1])) ? k + 1 : k - 1;
        int prevX = pv[offset + prevK], prevY = prevX - prevK;
        if (prevK == k + 1)
            damage.Add(after[start + static_cast<std::size_t>(prevY)].bounds);  // only the new frame
        else
            damage.Add(before[start + static_cast<std::size_t>(prevX)].bounds);  // only the old frame
        x = prevX;
        y = prevY;
    }
}

}  // namespace Kelmir::Engine::Gfx
