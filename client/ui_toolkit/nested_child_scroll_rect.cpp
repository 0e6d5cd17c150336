// Drags shared between a scroll area and the one around it, by direction.
#include "client/ui_toolkit/nested_child_scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

Engine::ScrollRect* NestedChildScrollRect::ParentScroll() {
    if (!_parentScroll)
        if (auto* parent = gameObject()->Parent())
            _parentScroll = parent->GetComponentInParent<Engine::ScrollRect>();
    return _parentScroll.get();
}

bool NestedChildScrollRect::DragBelongsToParent(Engine::Gfx::Vec2 movement) {
    auto* parent = ParentScroll();
    if (!parent) return false;
    float dx = std::fabs(movement.x);
    float dy = std::fabs(movement.y);
    if (parent->horizontal && !parent->vertical) return dx > dy;
    if (parent->vertical && !parent->horizontal) return dx < dy;
    return true;
}

void NestedChildScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
    if (DragBelongsToParent(e.position - e.pressPosition)) {
        _draggingParent = true;
        ParentScroll()->OnBeginDrag(e);
    } else {
        ScrollRect::OnBeginDrag(e);
    }
}

void NestedChildScrollRect::OnDrag(Engine::PointerEventData& e) {
    if (_draggingParent && ParentScroll())
        ParentScroll()->OnDrag(e);
    else
        ScrollRect::OnDrag(e);
}

void NestedChildScrollRect::OnEndDrag(Engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    if (_draggingParent && ParentScroll()) ParentScroll()->OnEndDrag(e);
    _draggingParent = false;
}

}  // namespace Kelmir::UI::Utilities
