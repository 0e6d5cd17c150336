// An orthographic camera for the board's world space (y up, units of board cells) mapped onto the
// canvas (y down). The camera sees the whole canvas; its size is half the visible height in world units.
#pragma once

#include "engine/gfx/canvas_transform.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Engine::Gfx {

class OrthoCamera {
public:
    Vec2 centre{};
    float orthographicSize = 5;
    float viewWidth = CanvasTransform::CanvasWidth;  // canvas units the camera draws into (the screen)
    float viewHeight = CanvasTransform::CanvasHeight;

    // Keeps a fixed horizontal extent whatever the screen's aspect: desired ÷ (width ÷ height), at least 9.6.
    static float OrthographicSizeFor(float desiredHorizontalSize, float screenWidth, float screenHeight);

    float UnitsToCanvas() const { return viewHeight / (2 * orthographicSize); }
    Vec2 WorldToCanvas(Vec2 world) const;
    Vec2 CanvasToWorld(Vec2 canvas) const;
    // A world-space box of the given size centred on a point, as a canvas rectangle.
    Rect WorldBoxToCanvas(Vec2 worldCentre, Vec2 worldSize) const;
};

}  // namespace Kelmir::Engine::Gfx
