// Opening and closing a panel.
#include "client/ui_toolkit/collapsible_panel.h"

#include <algorithm>

#include "client/ui_toolkit/height_adjuster.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::Utilities {

// Opens and closes a content panel by animating its height between the collapsed height and the
// one measured here. The measurement must come before the collapse, or the strip's height would be
// taken for the open one. Each toggle flips the state, replaces the running animation and updates
// the label.
void CollapsiblePanel::Start() {
    if (contentPanel) contentRectTransform = contentPanel->GetComponent<Engine::RectTransform>();
    if (contentRectTransform) {
        originalHeight = contentRectTransform->Height();
        if (isCollapsed) contentRectTransform->SetHeight(collapsedHeight);
    }
    if (toggleButton) {
        Engine::Ref<CollapsiblePanel> self(this);
        toggleButton->onClick.AddListener(
            [self] {
                if (self) self->ToggleContent();
            },
            "CollapsiblePanel.ToggleContent");
    }
    UpdateLabel();
    started = true;
}

// The first enabling comes before Start has measured the panel, so it is left to Start.
void CollapsiblePanel::OnEnable() {
    if (!started) return;
    isCollapsed = true;
    if (contentRectTransform) contentRectTransform->SetHeight(collapsedHeight);
    UpdateLabel();
}

void CollapsiblePanel::ToggleContent() {
    isCollapsed = !isCollapsed;
    if (animation) StopRoutine(animation);
    animation = StartRoutine(AnimateHeight(isCollapsed ? collapsedHeight : originalHeight));
    UpdateLabel();
}

void CollapsiblePanel::UpdateLabel() {
    if (!toggleButton) return;
    if (auto* label = toggleButton->gameObject()->GetComponentInChildren<Engine::Text>(true))
        label->text.assign(1, isCollapsed ? '+' : '-');
}

Engine::Routine CollapsiblePanel::AnimateHeight(float target) {
    if (!contentRectTransform) co_return;
    // Starts from the present height, so a toggle halfway does not jump: from 100 to 600, half the
    // duration gives 350, and closing then runs from 350 back to 100.
    float start = contentRectTransform->Height();
    float elapsed = 0;
    while (elapsed < duration) {
        float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        if (contentRectTransform) contentRectTransform->SetHeight(start + t * (target - start));
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
    }
    if (contentRectTransform) contentRectTransform->SetHeight(target);
    // Surrounding containers are measured only now, at the final height; an animation stopped by
    // another toggle never gets here.
    HeightAdjuster::UpdateAllHeights();
}

}  // namespace Kelmir::UI::Utilities
