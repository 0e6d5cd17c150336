// World (y up) to canvas (y down) mapping for the board camera.
#include "engine/gfx/ortho_camera.h"

#include <algorithm>

namespace Kelmir::Engine::Gfx {

// Converts between y-up world units and y-down canvas units around the camera's centre; the two
// point conversions are inverses sharing one scale.
float OrthoCamera::OrthographicSizeFor(float desiredHorizontalSize, float screenWidth, float screenHeight) {
    constexpr float MinimumSize = 9.6f;
    if (screenWidth <= 0 || screenHeight <= 0) return MinimumSize;
    // With 12 units wanted, a 500 x 1000 screen gives 12 / 0.5 = 24, while 1000 x 500 gives 6 and
    // is raised to 9.6.
    return std::max(desiredHorizontalSize / (screenWidth / screenHeight), MinimumSize);
}

Vec2 OrthoCamera::WorldToCanvas(Vec2 world) const {
    float k = UnitsToCanvas();
    return {viewWidth * 0.5f + (world.x - centre.x) * k, viewHeight * 0.5f - (world.y - centre.y) * k};
}

Vec2 OrthoCamera::CanvasToWorld(Vec2 canvas) const {
    float k = UnitsToCanvas();
    return {centre.x + (canvas.x - viewWidth * 0.5f) / k, centre.y - (canvas.y - viewHeight * 0.5f) / k};
}

Rect OrthoCamera::WorldBoxToCanvas(Vec2 worldCentre, Vec2 worldSize) const {
    Vec2 c = WorldToCanvas(worldCentre);
    float k = UnitsToCanvas();
    return {c.x - worldSize.x * k * 0.5f, c.y - worldSize.y * k * 0.5f, worldSize.x * k, worldSize.y * k};
}

}  // namespace Kelmir::Engine::Gfx
