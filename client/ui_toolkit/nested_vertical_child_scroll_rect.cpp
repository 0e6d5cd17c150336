// Drags handed from a vertical list at its edge to the page around it.
#include "client/ui_toolkit/nested_vertical_child_scroll_rect.h"

namespace Kelmir::UI::Utilities {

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

}  // namespace Kelmir::UI::Utilities
