// WorldText: a rich-text label drawn in world space, like a SpriteRenderer: centred on its
// object's Transform in a box `size` world units across (before scaling), with `fontSize` in world
// units too, sorted with the sprites by (sortingLayer, sortingOrder), ties in hierarchy order (on
// one object, after its sprites). It is painted by the world pass of every enabled Camera; it
// belongs under no Canvas, where it would also be drawn as a plain Text.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/gfx/ortho_camera.h"
#include "engine/ui/text.h"

namespace Kelmir::Engine {

class WorldText : public Text {
    ENGINE_REFS(WorldText)

public:
    WorldText();

    Gfx::Vec2 size{1, 1};
    int sortingLayer = 0;
    int sortingOrder = 0;

    // The world box (centre and size, scale applied).
    Gfx::Vec2 WorldCentre() const;
    Gfx::Vec2 WorldSize() const;
    // Draws the label as `view` shows its box.
    void DrawWorld(UiPainter& painter, const Gfx::OrthoCamera& view);
};

}  // namespace Kelmir::Engine
