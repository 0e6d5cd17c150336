// Fits the portrait canvas into an output of any size. The canvas is the 720 x 1280 reference
// grown to the output's shape, the way a phone's interface scales: on a taller screen it gains
// height, on a wider one width, so a layout made for the reference always fits and anchored
// pieces move to the edges. Shapes beyond the tallest and widest supported ones keep the nearest
// supported shape with bars (letterboxing).
// A value type: cheap to copy; the renderer recomputes it whenever the output size changes and
// publishes it as Current(), which interface layout reads as the size of the screen.
#pragma once

#include "engine/gfx/geometry.h"

namespace Kelmir::Engine::Gfx {

class CanvasTransform {
public:
    static constexpr float CanvasWidth = 720;
    static constexpr float CanvasHeight = 1280;
    // Width ÷ height: 9:22 phones at the tall end, 3:4 tablets at the wide end.
    static constexpr float TallestAspect = 9.0f / 22.0f;
    static constexpr float WidestAspect = 3.0f / 4.0f;

    // The canvas (in units) for an output of that many pixels: never below the reference in
    // either direction, in whole units; the reference for an empty output.
    static Vec2 CanvasSizeFor(float outputWidth, float outputHeight);

    // The transform the program's interface is laid out and drawn with: the reference canvas at
    // one pixel per unit until a renderer publishes its own.
    static const CanvasTransform& Current();
    static void SetCurrent(const CanvasTransform& transform);

    CanvasTransform() = default;
    // outputWidth/outputHeight: the drawable size in pixels; the canvas is scaled to fit inside.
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
    Vec2 CanvasSize() const { return {canvasWidth_, canvasHeight_}; }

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
