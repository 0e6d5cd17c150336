// Canvas: marks the root of an interface tree that the painter draws and the event system hits.
// CanvasGroup fades (alpha) and blocks a subtree; RectMask clips a subtree to its rectangle.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Engine {

class Canvas : public Component {
    ENGINE_REFS(Canvas)

public:
    // Canvases of one scene draw in this order (higher on top); equal orders keep hierarchy order.
    int sortingOrder = 0;
    // The reference size of the layout (the scaler of the canvas).
    Gfx::Vec2 referenceResolution{720, 1280};

    // Every active canvas of the loaded scenes in drawing order.
    static std::vector<Canvas*> AllInDrawOrder();
    // Brings every layout (layout groups, content size fitters) of every canvas up to date now.
    static void ForceUpdateCanvases();
};

class CanvasGroup : public Component {
    ENGINE_REFS(CanvasGroup)

public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class RectMask : public Component {
    ENGINE_REFS(RectMask)
};

}  // namespace Kelmir::Engine
