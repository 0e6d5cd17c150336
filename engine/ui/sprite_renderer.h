// SpriteRenderer: a sprite drawn in world space at its object's Transform (centre), `size` world
// units across before scaling. Drawn after sorting by (sortingLayer, sortingOrder), ties in
// hierarchy order, by every enabled Camera. With raycastTarget, presses on its box reach the
// PointerHandlers on its object when no interface element is hit.
// Camera: an orthographic camera at its object's Transform over the whole screen;
// orthographicSize is half the visible height in world units. Camera::Main() is the first
// enabled one.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/gfx/ortho_camera.h"
#include "engine/ui/sprite.h"

namespace Kelmir::Engine {

class SpriteRenderer : public Component {
    ENGINE_REFS(SpriteRenderer)

public:
    Sprite sprite;
    Gfx::Color color = Gfx::Color::White();
    Gfx::Vec2 size{1, 1};
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool flipX = false;
    bool raycastTarget = false;

    // The world box (centre and size, scale applied).
    Gfx::Vec2 WorldCentre() const;
    Gfx::Vec2 WorldSize() const;
    // Every active and enabled sprite renderer of the loaded scenes in drawing order.
    static std::vector<SpriteRenderer*> AllInDrawOrder();
};

class Camera : public Component {
    ENGINE_REFS(Camera)

public:
    float orthographicSize = 5;
    Gfx::Color backgroundColor = Gfx::Color::Rgb(0x2B1A5E);
    bool clearBackground = false;  // paint the background before the world pass

    Gfx::OrthoCamera View() const;
    Gfx::Vec2 ScreenToWorldPoint(Gfx::Vec2 canvasPoint) const { return View().CanvasToWorld(canvasPoint); }
    Gfx::Vec2 WorldToScreenPoint(Gfx::Vec2 world) const { return View().WorldToCanvas(world); }

    static Camera* Main();
    static std::vector<Camera*> All();
};

}  // namespace Kelmir::Engine
