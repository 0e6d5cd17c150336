/*
 * Checks two RGBA images in rising detail: size, whole buffer, row, then pixel, so equal frames
 * cost a single memcmp. Compare supplies the renderer's pixels from before and after a full
 * redraw.
 */
#include "tests/support/gfx/full_redraw_check.h"

#include <cstring>

namespace Kelmir::Testing {

std::string FrameDifference::Describe() const {
    if (sizeDiffers) return "the frames differ in size";
    if (pixels == 0) return "same pixels";
    // The box ends are exclusive, hence the minus one: a box at x 5 of width 1 prints as "x 5..5".
    return std::to_string(pixels) + " pixels differ within x " + std::to_string(box.x) + ".." +
           std::to_string(box.Right() - 1) + ", y " + std::to_string(box.y) + ".." +
           std::to_string(box.Bottom() - 1);
}

FrameDifference FullRedrawCheck::Between(const Engine::Gfx::Image& a, const Engine::Gfx::Image& b) {
    FrameDifference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        d.sizeDiffers = true;
        return d;
    }
    const auto& pa = a.Pixels();
    const auto& pb = b.Pixels();
    if (std::memcmp(pa.data(), pb.data(), pa.size()) == 0) return d;
    const int w = a.Width();
    for (int y = 0; y < a.Height(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        if (std::memcmp(pa.data() + row, pb.data() + row, static_cast<std::size_t>(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 4;
            if (std::memcmp(pa.data() + at, pb.data() + at, 4) == 0) continue;
            ++d.pixels;
            d.box = d.box.Union({x, y, 1, 1});
        }
    }
    return d;
}

FrameDifference FullRedrawCheck::Compare(Engine::Gfx::Renderer& renderer) {
    // Must be read before RedrawAll, which draws over the kept frame.
    auto kept = renderer.ReadPixels();
    renderer.RedrawAll();
    auto whole = renderer.ReadPixels();
    // A failed read is reported as a size difference, so Same() is false and a missing frame
    // cannot pass as a match.
    if (!kept || !whole) {
        FrameDifference d;
        d.sizeDiffers = true;
        return d;
    }
    return Between(*kept, *whole);
}

}  // namespace Kelmir::Testing
