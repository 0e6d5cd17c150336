// AdjustTextRectHeight: sizes its rectangle to the preferred height of the text on the same
// object (chat bubbles, server texts). Runs on creation and whenever AdjustHeight is called.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::Utilities {

class AdjustTextRectHeight : public Engine::Component {
    ENGINE_REFS(AdjustTextRectHeight, textLabel, rectTransform)

public:
    Engine::Ref<Engine::Text> textLabel;
    Engine::Ref<Engine::RectTransform> rectTransform;

    void AdjustHeight();

protected:
    void Awake() override;
};

}  // namespace Kelmir::UI::Utilities
