// The growing input's height clamp.
#include "client/ui_toolkit/layout_height_constraint.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

void LayoutHeightConstraint::Awake() {
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    if (!textLabel) textLabel = GetComponent<Engine::InputField>();
}

float LayoutHeightConstraint::ConstrainedHeight() const {
    float preferred = 0;
    if (auto* input = textLabel.get(); input && input->textComponent) {
        // The mesh is rebuilt first so that the preferred height is measured from the current
        // text.
        input->textComponent->ForceMeshUpdate();
        // An empty input measures nothing, whatever its placeholder says.
        preferred = input->text().empty() ? 0 : input->textComponent->PreferredHeight();
    }
    // With the defaults 50 and 200, an empty input gives 50, a text of 120 gives 120 and one of
    // 300 gives 200. std::clamp requires minHeight to be no greater than maxHeight.
    return std::clamp(preferred, minHeight, maxHeight);
}

void LayoutHeightConstraint::LateUpdate() {
    if (rectTransform) rectTransform->SetHeight(ConstrainedHeight());
}

}  // namespace Kelmir::UI::Utilities
