// Fits the fixed portrait canvas into a window of any size, keeping its aspect (letterboxing).
// A value type: cheap to copy; the renderer recomputes it whenever the output size changes.
#pragma once

#include "engine/gfx/geometry.h"

namespace Kelmir::Engine::Gfx {

class CanvasTransform {
public:
    static constexpr float CanvasWidth = 720;
    static constexpr float CanvasHeight = 1280;

    CanvasTransform() = default;
    // outputWidth/outputHeight: the drawable size in pixels.
    CanvasTransform(float outputWidth, float outputHeight, float canvasWidth = CanvasWidth,
                    float canvasHeight = CanvasHeight);

    // Pixels per canvas unit.
    float Scale() const { return scale_; }
    // Top-left pixel of the canvas inside the output (the letterbox bars' size).
    Vec2 Offset() const { return offset_; }
    // The area of the output the canvas covers, in pixels.
    Rect CanvasRectInOutput() const {
        return {offset_.x, offset_.y, canvasWidth_ * scale_, canvasHeight_ * scale_};
    }
    float CanvasWidthUnits() const { return canvasWidth_; }
    float CanvasHeightUnits() const { return canvasHeight_; }

    Vec2 CanvasToOutput(Vec2 p) const { return {offset_.x + p.x * scale_, offset_.y + p.y * scale_}; }
    Rect CanvasToOutput(const Rect& r) const {
        Vec2 o = CanvasToOutput(Vec2{r.x, r.y});
        return {o.x, o.y, r.w * scale_, r.h * scale_};
    }
    // The inverse; points in the letterbox bars map outside 0..canvas size.
    Vec2 OutputToCanvas(Vec2 p) const { return {(p.x - offset_.x) / scale_, (p.y - offset_.y) / scale_}; }
    bool IsInsideCanvas(Vec2 canvasPoint) const {
        return Rect{0, 0, canvasWidth_, canvasHeight_}.Contains(canvasPoint);
    }

private:
    float canvasWidth_ = CanvasWidth;
    float canvasHeight_ = CanvasHeight;
    float scale_ = 1;
    Vec2 offset_{};
};

}  // namespace Kelmir::Engine::Gfx
