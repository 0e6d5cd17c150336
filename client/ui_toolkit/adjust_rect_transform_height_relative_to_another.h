// AdjustRectTransformHeightRelativeToAnother: gives its rectangle a share of another
// rectangle's height.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class AdjustRectTransformHeightRelativeToAnother : public Engine::Component {
    ENGINE_REFS(AdjustRectTransformHeightRelativeToAnother, targetRectTransform, rectTransform)

public:
    float heightPercentage = 50;
    Engine::Ref<Engine::RectTransform> targetRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;

    void AdjustHeight();

protected:
    void Start() override;
};

}  // namespace Kelmir::UI::Utilities
