// World sprites and cameras.
#include "engine/ui/sprite_renderer.h"

#include "engine/gfx/sort_key.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_tree.h"

namespace Kelmir::Engine {

// Supplies the world pass with its sprites and cameras. Boxes and views are computed from the
// Transform on each call, so nothing here needs refreshing after a move. The lists are likewise
// gathered anew from the frame's root objects, and hold raw pointers that do not keep the
// components alive.
Gfx::Vec2 SpriteRenderer::WorldCentre() const {
    auto* t = GetComponent<Transform>();
    return t ? t->Position() : Gfx::Vec2{};
}

// Without a Transform the scale counts as 1. A size of {2, 1} under a scale of {1.5, 2} gives {3,
// 2}.
Gfx::Vec2 SpriteRenderer::WorldSize() const {
    auto* t = GetComponent<Transform>();
    Gfx::Vec2 s = t ? t->LossyScale() : Gfx::Vec2{1, 1};
    return {size.x * s.x, size.y * s.y};
}

std::vector<SpriteRenderer*> SpriteRenderer::AllInDrawOrder() {
    std::vector<SpriteRenderer*> out;
    for (GameObject* root : Detail::FrameRoots())
        Detail::WalkActive(root, [&](GameObject* o) {
            for (auto* s : o->GetComponents<SpriteRenderer>())
                if (s->IsActiveAndEnabled()) out.push_back(s);
            return true;
        });
    // The layer decides first and the order only within a layer: {0, 9} is drawn before {1, 0}.
    Gfx::SortByKey(out, [](SpriteRenderer* s) { return Gfx::SortKey{s->sortingLayer, s->sortingOrder}; });
    return out;
}

Gfx::OrthoCamera Camera::View() const {
    Gfx::OrthoCamera view;
    view.orthographicSize = orthographicSize;
    // The camera draws over the whole screen, whatever its shape.
    Gfx::Vec2 screen = Gfx::CanvasTransform::Current().CanvasSize();
    view.viewWidth = screen.x;
    view.viewHeight = screen.y;
    // Without a Transform the view keeps its default centre.
    if (auto* t = GetComponent<Transform>()) view.centre = t->Position();
    return view;
}

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> out;
    for (GameObject* root : Detail::FrameRoots())
        Detail::WalkActive(root, [&](GameObject* o) {
            if (auto* c = o->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) out.push_back(c);
            return true;
        });
    return out;
}

// Walks the whole hierarchy on each call, so keep the result when using it repeatedly within a
// frame. It is null when no camera is enabled.
Camera* Camera::Main() {
    auto all = All();
    return all.empty() ? nullptr : all.front();
}

}  // namespace Kelmir::Engine
