// Drags handed from a vertical list at its edge to the page around it.
#include "client/ui_toolkit/nested_vertical_child_scroll_rect.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

Engine::ScrollRect* NestedVerticalChildScrollRect::ParentScroll() {
    if (!_parentScroll)
        if (auto* parent = gameObject()->Parent())
            _parentScroll = parent->GetComponentInParent<Engine::ScrollRect>();
    return _parentScroll.get();
}

bool NestedVerticalChildScrollRect::DragBelongsToParent(Engine::Gfx::Vec2 movement) {
    auto* parent = ParentScroll();
    if (!parent) return false;
    if (!parent->vertical) return false;
    // Canvas y grows downwards: a finger moving up has a negative y movement.
    float position = verticalNormalizedPosition();
    bool movingUp = movement.y < 0;
    bool movingDown = movement.y > 0;
    return (position <= 0 && movingUp) || (position >= 1 && movingDown);
}

void NestedVerticalChildScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
    if (DragBelongsToParent(e.position - e.pressPosition)) {
        _draggingParent = true;
        ParentScroll()->OnBeginDrag(e);
    } else {
        ScrollRect::OnBeginDrag(e);
    }
}

void NestedVerticalChildScrollRect::OnDrag(Engine::PointerEventData& e) {
    if (_draggingParent && ParentScroll())
        ParentScroll()->OnDrag(e);
    else
        ScrollRect::OnDrag(e);
}

void NestedVerticalChildScrollRect::OnEndDrag(Engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    if (_draggingParent && ParentScroll()) ParentScroll()->OnEndDrag(e);
    _draggingParent = false;
}

}  // namespace Kelmir::UI::Utilities
