// InputFieldScrollFixer: lets an input inside a scroll area tell a drag from a tap. A drag that
// starts on the input scrolls the area; a tap focuses the input, and while it is focused drags
// stay with the input. Put it before the input on the object (presses reach it first).
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::Utilities {

class InputFieldScrollFixer : public Engine::Component, public Engine::PointerHandler {
    ENGINE_REFS(InputFieldScrollFixer, _scrollRect, _input)

public:
    Engine::Ref<Engine::ScrollRect> _scrollRect;
    Engine::Ref<Engine::InputField> _input;

    bool IsDragging() const { return _isDragging; }

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnScroll(Engine::PointerEventData& e, Engine::Gfx::Vec2 wheel) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool _isDragging = false;
    bool _preventScrollRectDrag = false;
    Engine::ListenerId deselectId = 0;
};

}  // namespace Kelmir::UI::Utilities
