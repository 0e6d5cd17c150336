// DamageRegion: the parts of the frame that must be drawn again, as a few rectangles of output
// pixels. Nearby rectangles are joined while that adds little area, and the count stays at or
// below a limit, so that drawing them costs a handful of clipped passes however many things moved.
// Thread safety: main thread only; a plain value.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/gfx/geometry.h"

namespace Kelmir::Engine::Gfx {

class DamageRegion {
public:
    explicit DamageRegion(std::size_t maxAreas = 12) : maxAreas_(maxAreas) {}

    // Adds a rectangle; an empty one adds nothing.
    void Add(const PixelRect& rect);
    void Clear() { areas_.clear(); }
    bool Empty() const { return areas_.empty(); }
    const std::vector<PixelRect>& Areas() const { return areas_; }
    // Pixels covered, counting overlaps once per rectangle.
    long long Pixels() const;

private:
    std::size_t maxAreas_;
    std::vector<PixelRect> areas_;
};

}  // namespace Kelmir::Engine::Gfx
