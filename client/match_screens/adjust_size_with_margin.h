// AdjustSizeWithMargin: sizes its object's rectangle to a target rectangle plus margins, never
// below a minimum (the bubble behind a received emoji or phrase).
// Ownership: a component of the sized object. Thread safety: main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::Ludo::Gameplay::UI {

class AdjustSizeWithMargin : public Engine::Component {
    ENGINE_REFS(AdjustSizeWithMargin, targetRectTransform)

public:
    Engine::Ref<Engine::RectTransform> targetRectTransform;
    float widthMargin = 0;
    float heightMargin = 0;
    float minWidth = 0;
    float minHeight = 0;

    // `rect`, when given, becomes the target; then the object is sized to it.
    void UpdateSize(Engine::RectTransform* rect = nullptr);
};

}  // namespace Kelmir::Ludo::Gameplay::UI
