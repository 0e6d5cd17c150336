// Canvas lookups and the forced canvas update.
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/ui/layout_group.h"
#include "engine/ui/ui_tree.h"

namespace Kelmir::Engine {

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    std::vector<Canvas*> out;
    for (GameObject* root : Detail::FrameRoots())
        Detail::WalkActive(root, [&](GameObject* o) {
            // A disabled canvas is not listed, but the walk goes on below it, so an enabled canvas
            // nested inside it is still found.
            if (auto* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) {
                out.push_back(c);
                return false;  // nested canvases draw with their parent
            }
            return true;
        });
    // Stability keeps hierarchy order for equal values: A, B, C with sorting orders 1, 0, 1 become
    // B, A, C.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllInDrawOrder()) LayoutRebuilder::ForceRebuildLayoutImmediate(c->gameObject());
}

}  // namespace Kelmir::Engine
