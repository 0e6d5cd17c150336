// Selectable: interactable checks and the press tint.
#include "engine/ui/selectable.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace Kelmir::Engine {

namespace {
// Decides whether a widget accepts presses and tints its graphic to match. Pointer events set or
// clear the held flag, a click is passed to OnActivated only after a fresh check, and LateUpdate
// recomputes the tint from the current state. The click feedback is one function shared by all
// widgets, created on first use.
std::function<void()>& ClickFeedback() {
    static std::function<void()> feedback;
    return feedback;
}
}  // namespace

void Selectable::SetClickFeedback(std::function<void()> feedback) {
    ClickFeedback() = std::move(feedback);
}

void Selectable::PlayClickFeedback() {
    if (auto& feedback = ClickFeedback()) feedback();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the widget's own object, and one enabled group that forbids interaction
    // is enough to block it.
    for (GameObject* o = gameObject(); o; o = o->Parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsEnabled() && !g->interactable) return false;
    return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    held = IsInteractable();
}

void Selectable::OnPointerUp(PointerEventData&) {
    held = false;
}

void Selectable::OnPointerClick(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnActivated(e);
}

void Selectable::LateUpdate() {
    Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
    if (!g) return;
    // Disabled wins over held, so a widget switched off during a press shows the disabled colour.
    g->stateTint = !IsInteractable() ? colors.disabled : held ? colors.pressed : colors.normal;
}

void Selectable::OnDisable() {
    held = false;
}

}  // namespace Kelmir::Engine
