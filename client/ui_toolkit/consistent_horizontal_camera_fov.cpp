// Width-keeping camera zoom.
#include "client/ui_toolkit/consistent_horizontal_camera_fov.h"

#include <algorithm>

#include "engine/ui/sprite_renderer.h"

namespace Kelmir::GamePlay::Utilities {

// Recomputes the camera's orthographic size on each Update from the screen's shape; a size without
// area gives the minimum.
float ConsistentHorizontalCameraFOV::SizeFor(float desired, float width, float height) {
    if (width <= 0 || height <= 0) return MinimumSize;
    // With 5 desired, 720 x 1280 gives 8.89, raised to 9.6, while 720 x 1600 gives 11.11.
    return std::max(desired / (width / height), MinimumSize);
}

void ConsistentHorizontalCameraFOV::Update() {
    auto* camera = GetComponent<Engine::Camera>();
    if (!camera || !screenSize) return;
    auto size = screenSize();
    camera->orthographicSize = SizeFor(desiredHorizontalSize, size.x, size.y);
}

}  // namespace Kelmir::GamePlay::Utilities
