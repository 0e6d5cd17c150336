// A rectangle sized to a share of another.
#include "client/ui_toolkit/adjust_rect_transform_height_relative_to_another.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI::Utilities {

// Sets a rectangle's height to a percentage of a target's, once at Start and again on each
// AdjustHeight call; later changes of the target are not followed by themselves.
void AdjustRectTransformHeightRelativeToAnother::Start() {
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    AdjustHeight();
}

void AdjustRectTransformHeightRelativeToAnother::AdjustHeight() {
    if (!rectTransform || !targetRectTransform) {
        Engine::Log::Error(
            "Missing components: Ensure both this RectTransform and target RectTransform are assigned.");
        return;
    }
    // A target 300 high at 50 percent gives 150.
    rectTransform->SetHeight(targetRectTransform->Height() * heightPercentage / 100);
}

}  // namespace Kelmir::UI::Utilities
