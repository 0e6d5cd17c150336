// Drags routed between a scroll area and the one around it.
#include "client/ui_toolkit/nested_scroll_rect.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

Engine::ScrollRect* NestedScrollRect::ParentScroll() {
    // The search starts at the parent object, as starting here could find this scroll area itself.
    // A failed search is not remembered and runs again on the next call.
    if (!_parentScroll)
        if (auto* parent = gameObject()->Parent())
            _parentScroll = parent->GetComponentInParent<Engine::ScrollRect>();
    return _parentScroll.get();
}

bool NestedScrollRect::DragBelongsToParent(Engine::Gfx::Vec2) {
    return false;
}

void NestedScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
    // Decided once per drag; the flag then routes the later events. An override may return true
    // only when ParentScroll() is not null, because the result is used unchecked below.
    if (DragBelongsToParent(e.position - e.pressPosition)) {
        _draggingParent = true;
        ParentScroll()->OnBeginDrag(e);
    } else {
        ScrollRect::OnBeginDrag(e);
    }
}

void NestedScrollRect::OnDrag(Engine::PointerEventData& e) {
    if (_draggingParent && ParentScroll())
        ParentScroll()->OnDrag(e);
    else
        ScrollRect::OnDrag(e);
}

void NestedScrollRect::OnEndDrag(Engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    if (_draggingParent && ParentScroll()) ParentScroll()->OnEndDrag(e);
    // Cleared last, since the line above still needs it.
    _draggingParent = false;
}

}  // namespace Kelmir::UI::Utilities
