// Text rectangles that follow their text's height.
#include "client/ui_toolkit/adjust_text_rect_height.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

// Looks up the text and rectangle if none were assigned, then fits the height once; later text
// changes need another AdjustHeight.
void AdjustTextRectHeight::Awake() {
    if (!textLabel) textLabel = GetComponent<Engine::Text>();
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
    AdjustHeight();
}

void AdjustTextRectHeight::AdjustHeight() {
    if (!textLabel || !rectTransform) return;
    // Updated before measuring, so the height belongs to the current text.
    textLabel->ForceMeshUpdate();
    rectTransform->SetHeight(textLabel->PreferredHeight());
}

}  // namespace Kelmir::UI::Utilities
