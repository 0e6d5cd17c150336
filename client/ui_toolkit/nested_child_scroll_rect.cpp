// Drags shared between a scroll area and the one around it, by direction.
#include "client/ui_toolkit/nested_child_scroll_rect.h"

#include <cmath>

namespace Kelmir::UI::Utilities {

bool NestedChildScrollRect::DragBelongsToParent(Engine::Gfx::Vec2 movement) {
    auto* parent = ParentScroll();
    if (!parent) return false;
    float dx = std::fabs(movement.x);
    float dy = std::fabs(movement.y);
    if (parent->horizontal && !parent->vertical) return dx > dy;
    if (parent->vertical && !parent->horizontal) return dx < dy;
    return true;
}

}  // namespace Kelmir::UI::Utilities
