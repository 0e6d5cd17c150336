// InputFieldScrollFixer: drags go to the scroll area, taps to the input.
#include "client/ui_toolkit/input_field_scroll_fixer.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

void InputFieldScrollFixer::Start() {
    // Looked up here rather than on waking: the input is usually added after this component.
    if (!_input) _input = GetComponent<Engine::InputField>();
    if (!_scrollRect && gameObject()->Parent())
        _scrollRect = gameObject()->Parent()->GetComponentInParent<Engine::ScrollRect>(true);
    if (auto* input = _input.get()) {
        Engine::Ref<InputFieldScrollFixer> self(this);
        deselectId = input->onDeselect.AddListener([self](const std::string&) {
            if (self) self->_preventScrollRectDrag = false;
        });
        input->DeactivateInputField();
    }
}

void InputFieldScrollFixer::OnDestroy() {
    if (auto* input = _input.get()) input->onDeselect.RemoveListener(deselectId);
}

void InputFieldScrollFixer::OnBeginDrag(Engine::PointerEventData& e) {
    if (_preventScrollRectDrag) return;
    if (auto* scroll = _scrollRect.get()) scroll->OnBeginDrag(e);
    _isDragging = true;
}

void InputFieldScrollFixer::OnDrag(Engine::PointerEventData& e) {
    if (auto* scroll = _scrollRect.get()) scroll->OnDrag(e);
}

void InputFieldScrollFixer::OnEndDrag(Engine::PointerEventData& e) {
    if (auto* scroll = _scrollRect.get()) scroll->OnEndDrag(e);
    _isDragging = false;
}

void InputFieldScrollFixer::OnScroll(Engine::PointerEventData& e, Engine::Gfx::Vec2 wheel) {
    if (auto* scroll = _scrollRect.get()) scroll->OnScroll(e, wheel);
}

void InputFieldScrollFixer::OnPointerUp(Engine::PointerEventData& e) {
    if (_isDragging || e.dragging) return;
    auto* input = _input.get();
    if (!input) return;
    // The press made this object the selection; focusing the input brings up the keyboard.
    input->ActivateInputField();
    _preventScrollRectDrag = true;
}

}  // namespace Kelmir::UI::Utilities
