// ConsistentHorizontalCameraFOV: keeps the gameplay camera's visible width whatever the screen's
// shape: orthographic size = desiredHorizontalSize / (width / height), never below 9.6.
// Thread safety: main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::GamePlay::Utilities {

class ConsistentHorizontalCameraFOV : public Engine::Component {
    ENGINE_REFS(ConsistentHorizontalCameraFOV)

public:
    static constexpr float MinimumSize = 9.6f;
    float desiredHorizontalSize = 5;

    // The screen's shape: the canvas the camera draws over, which takes the window's or phone's
    // shape (letterboxed only beyond the shapes the canvas supports).
    inline static std::function<Engine::Gfx::Vec2()> screenSize = [] {
        return Engine::Gfx::CanvasTransform::Current().CanvasSize();
    };

    static float SizeFor(float desired, float width, float height);

protected:
    void Update() override;
};

}  // namespace Kelmir::GamePlay::Utilities
