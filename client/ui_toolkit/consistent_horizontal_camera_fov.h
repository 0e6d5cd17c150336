// ConsistentHorizontalCameraFOV: keeps the gameplay camera's visible width whatever the screen's
// shape: orthographic size = desiredHorizontalSize / (width / height), never below 9.6.
// Thread safety: main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::GamePlay::Utilities {

class ConsistentHorizontalCameraFOV : public Engine::Component {
    ENGINE_REFS(ConsistentHorizontalCameraFOV)

public:
    static constexpr float MinimumSize = 9.6f;
    float desiredHorizontalSize = 5;

    // The screen in pixels; the desktop draws the 720 x 1280 canvas, so that is its shape.
    inline static std::function<Engine::Gfx::Vec2()> screenSize = [] { return Engine::Gfx::Vec2{720, 1280}; };

    static float SizeFor(float desired, float width, float height);

protected:
    void Update() override;
};

}  // namespace Kelmir::GamePlay::Utilities
