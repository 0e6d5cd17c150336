// Letterboxing: the largest uniform scale at which the canvas fits, centred in the output.
#include "engine/gfx/canvas_transform.h"

#include <algorithm>

namespace Kelmir::Engine::Gfx {

CanvasTransform::CanvasTransform(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight)
    : canvasWidth_(canvasWidth), canvasHeight_(canvasHeight) {
    if (outputWidth <= 0 || outputHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return;
    scale_ = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
    offset_ = {(outputWidth - canvasWidth * scale_) * 0.5f, (outputHeight - canvasHeight * scale_) * 0.5f};
}

}  // namespace Kelmir::Engine::Gfx
