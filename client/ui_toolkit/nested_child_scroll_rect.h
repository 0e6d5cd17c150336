// NestedChildScrollRect: a scroll area inside another that hands a drag to its parent area when
// the drag runs along the parent's axis (a horizontal strip inside a vertical page, or the
// reverse). With no parent area it keeps every drag.
// Thread safety: main thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::Utilities {

class NestedChildScrollRect : public Engine::ScrollRect {
    ENGINE_REFS_EXTENDS(NestedChildScrollRect, Engine::ScrollRect, _parentScroll)

public:
    Engine::Ref<Engine::ScrollRect> _parentScroll;
    bool _draggingParent = false;

    // Whether a drag that moved by `movement` (canvas units, y down) belongs to the parent.
    bool DragBelongsToParent(Engine::Gfx::Vec2 movement);

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

private:
    Engine::ScrollRect* ParentScroll();
};

}  // namespace Kelmir::UI::Utilities
