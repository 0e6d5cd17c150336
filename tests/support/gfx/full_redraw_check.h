// FullRedrawCheck: whether the frame a renderer kept by drawing only changed areas has the same
// pixels as the whole frame drawn again from its calls. Leaves the kept frame fully redrawn, which
// is what the renderer shows next either way when the two agree.
// Thread safety: main thread only (it draws).
#pragma once

#include <string>

#include "engine/gfx/geometry.h"
#include "engine/gfx/image.h"
#include "engine/gfx/renderer.h"

namespace Kelmir::Testing {

struct FrameDifference {
    long long pixels = 0;        // pixels whose RGBA differs
    Engine::Gfx::PixelRect box;  // the smallest rectangle holding them
    bool sizeDiffers = false;
    bool Same() const { return pixels == 0 && !sizeDiffers; }
    std::string Describe() const;
};

class FullRedrawCheck {
public:
    static FrameDifference Compare(Engine::Gfx::Renderer& renderer);
    static FrameDifference Between(const Engine::Gfx::Image& a, const Engine::Gfx::Image& b);
};

}  // namespace Kelmir::Testing
