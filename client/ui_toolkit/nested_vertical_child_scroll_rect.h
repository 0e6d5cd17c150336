// NestedVerticalChildScrollRect: a vertical list inside a vertically scrolling page. A drag that
// would push the list past its top or bottom edge goes to the page instead, so the page keeps
// scrolling when the list can go no further.
// Thread safety: main thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::Utilities {

class NestedVerticalChildScrollRect : public Engine::ScrollRect {
    ENGINE_REFS_EXTENDS(NestedVerticalChildScrollRect, Engine::ScrollRect, _parentScroll)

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
