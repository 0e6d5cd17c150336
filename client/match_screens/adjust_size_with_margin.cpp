// The margin fitter.
#include "client/match_screens/adjust_size_with_margin.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::UI {

// The given target is kept, so a later call without one measures the same rectangle again. A
// missing target or own rectangle is logged and the size stays as it was. Margins are added first,
// then the minimum is applied to each axis alone.
void AdjustSizeWithMargin::UpdateSize(Engine::RectTransform* rect) {
    if (rect) targetRectTransform = rect;
    if (!targetRectTransform) {
        Engine::Log::Error("AdjustSizeWithMargin: No target RectTransform assigned.");
        return;
    }
    auto* own = GetComponent<Engine::RectTransform>();
    if (!own) {
        Engine::Log::Error("AdjustSizeWithMargin: No RectTransform found on this GameObject.");
        return;
    }
    own->SetWidth(std::max(targetRectTransform->Width() + widthMargin, minWidth));
    own->SetHeight(std::max(targetRectTransform->Height() + heightMargin, minHeight));
}

}  // namespace Kelmir::Ludo::Gameplay::UI
