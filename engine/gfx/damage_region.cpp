// Joining damaged rectangles.
#include "engine/gfx/damage_region.h"

#include <limits>

namespace Kelmir::Engine::Gfx {

namespace {
// Two rectangles become one when their union is at most this much larger than the two apart: one
// pass over the calls is cheaper than two when the extra area is small.
constexpr double JoinSlack = 1.25;

bool WorthJoining(const PixelRect& a, const PixelRect& b) {
    return static_cast<double>(a.Union(b).Area()) <= JoinSlack * static_cast<double>(a.Area() + b.Area());
}
}  // namespace

void DamageRegion::Add(const PixelRect& rect) {
    if (rect.IsEmpty()) return;
    PixelRect grown = rect;
    // Joining can make the new rectangle worth joining with others already passed: repeat.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < areas_.size(); ++i)
            if (WorthJoining(areas_[i], grown)) {
                grown = grown.Union(areas_[i]);
                areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
    }
    areas_.push_back(grown);
    while (areas_.size() > maxAreas_ && areas_.size() > 1) {
        // Too many: join the two whose union adds the least area.
        std::size_t bestA = 0, bestB = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (std::size_t a = 0; a < areas_.size(); ++a)
            for (std::size_t b = a + 1; b < areas_.size(); ++b) {
                long long growth = areas_[a].Union(areas_[b]).Area() - areas_[a].Area() - areas_[b].Area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        areas_[bestA] = areas_[bestA].Union(areas_[bestB]);
        areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

long long DamageRegion::Pixels() const {
    long long sum = 0;
    for (const auto& a : areas_) sum += a.Area();
    return sum;
}

}  // namespace Kelmir::Engine::Gfx
