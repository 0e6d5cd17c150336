// LayoutHeightConstraint: a growing text input (the support chat's message box). After every
// frame's updates its rectangle takes the text's preferred height, kept within
// [minHeight, maxHeight].
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class LayoutHeightConstraint : public Engine::Component {
    ENGINE_REFS(LayoutHeightConstraint, rectTransform, textLabel)

public:
    float maxHeight = 200;
    float minHeight = 50;
    Engine::Ref<Engine::RectTransform> rectTransform;
    // The text input on the same object.
    Engine::Ref<Engine::InputField> textLabel;

    // The height the rectangle gets for the input's current text.
    float ConstrainedHeight() const;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Kelmir::UI::Utilities
