// NestedScrollRect: a scroll area inside another (found up the hierarchy on first use) that
// hands a whole drag to that outer area when the drag belongs to it; subclasses decide which
// drags those are. Without an outer area it keeps every drag.
// Thread safety: main thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::Utilities {

class NestedScrollRect : public Engine::ScrollRect {
    ENGINE_REFS_EXTENDS(NestedScrollRect, Engine::ScrollRect, _parentScroll)

public:
    Engine::Ref<Engine::ScrollRect> _parentScroll;
    bool _draggingParent = false;

    // Whether a drag that moved by `movement` (canvas units, y down) belongs to the outer area;
    // here none does.
    virtual bool DragBelongsToParent(Engine::Gfx::Vec2 movement);

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

protected:
    Engine::ScrollRect* ParentScroll();
};

}  // namespace Kelmir::UI::Utilities
