// NestedVerticalChildScrollRect: a vertical list inside a vertically scrolling page. A drag that
// would push the list past its top or bottom edge goes to the page instead, so the page keeps
// scrolling when the list can go no further.
// Thread safety: main thread only.
#pragma once

#include "client/ui_toolkit/nested_scroll_rect.h"

namespace Kelmir::UI::Utilities {

class NestedVerticalChildScrollRect : public NestedScrollRect {
    ENGINE_REFS_EXTENDS(NestedVerticalChildScrollRect, NestedScrollRect)

public:
    bool DragBelongsToParent(Engine::Gfx::Vec2 movement) override;
};

}  // namespace Kelmir::UI::Utilities
