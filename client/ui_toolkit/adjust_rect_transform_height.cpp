// A rectangle sized to a share of the screen.
#include "client/ui_toolkit/adjust_rect_transform_height.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI::Utilities {

namespace {
// Sets a rectangle's height to a percentage of a base height worked out from the screen size and
// the canvas's reference size. The screen size is shared by all instances; a change reaches a
// rectangle at its next AdjustHeight, which Start calls once.
float screenWidth = 720;
float screenHeight = 1280;
}  // namespace

void AdjustRectTransformHeight::SetScreenSize(float width, float height) {
    screenWidth = width;
    screenHeight = height;
}

void AdjustRectTransformHeight::Start() {
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    if (!canvas) canvas = GetComponentInParent<Engine::Canvas>(true);
    if (!rectTransform || !canvas) {
        Engine::Log::Error("Missing components: RectTransform or Canvas");
        return;
    }
    AdjustHeight();
}

void AdjustRectTransformHeight::AdjustHeight() {
    if (!rectTransform) return;
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    float base = _screenHeight;
    if (auto* scaler = canvas.get()) {
        Engine::Gfx::Vec2 reference = scaler->referenceResolution;
        // A reference with a zero side would divide by zero, so the plain screen height stays the
        // base. Otherwise the smaller ratio counts: 720 x 1600 with a 720 x 1280 reference gives
        // min(1, 1.25) = 1, a base of 1280.
        if (reference.x > 0 && reference.y > 0)
            base = reference.y * std::min(_screenWidth / reference.x, _screenHeight / reference.y);
    }
    rectTransform->SetHeight(base * screenHeightPercentage / 100);
}

}  // namespace Kelmir::UI::Utilities
