// NestedChildScrollRect: a scroll area inside another that hands a drag to its parent area when
// the drag runs along the parent's axis (a horizontal strip inside a vertical page, or the
// reverse). With no parent area it keeps every drag.
// Thread safety: main thread only.
#pragma once

#include "client/ui_toolkit/nested_scroll_rect.h"

namespace Kelmir::UI::Utilities {

class NestedChildScrollRect : public NestedScrollRect {
    ENGINE_REFS_EXTENDS(NestedChildScrollRect, NestedScrollRect)

public:
    bool DragBelongsToParent(Engine::Gfx::Vec2 movement) override;
};

}  // namespace Kelmir::UI::Utilities
