// Canvas size for an output's shape, and letterboxing: the largest uniform scale at which the
// canvas fits, centred in the output.
#include "engine/gfx/canvas_transform.h"

#include <algorithm>
#include <cmath>

namespace Kelmir::Engine::Gfx {

namespace {
CanvasTransform& CurrentSlot() {
    static CanvasTransform current;
    return current;
}
}  // namespace

Vec2 CanvasTransform::CanvasSizeFor(float outputWidth, float outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {CanvasWidth, CanvasHeight};
    const float aspect = std::clamp(outputWidth / outputHeight, TallestAspect, WidestAspect);
    // Taller than the reference: full reference width, more height; wider: the other way round.
    if (aspect < CanvasWidth / CanvasHeight) return {CanvasWidth, std::round(CanvasWidth / aspect)};
    return {std::round(CanvasHeight * aspect), CanvasHeight};
}

const CanvasTransform& CanvasTransform::Current() {
    return CurrentSlot();
}

void CanvasTransform::SetCurrent(const CanvasTransform& transform) {
    CurrentSlot() = transform;
}

CanvasTransform::CanvasTransform(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight)
    : canvasWidth_(canvasWidth), canvasHeight_(canvasHeight) {
    if (outputWidth <= 0 || outputHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return;
    scale_ = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
    offset_ = {(outputWidth - canvasWidth * scale_) * 0.5f, (outputHeight - canvasHeight * scale_) * 0.5f};
}

}  // namespace Kelmir::Engine::Gfx
