// Graphic: the base of everything drawn on a canvas (Image, Text). Its rectangle is the object's
// RectTransform; `raycastTarget` decides whether it can receive pointer presses.
// UiDrawable is the drawing face the painter calls, in component order, for each active object.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Engine {

class UiPainter;
class RectTransform;

class UiDrawable {
public:
    virtual ~UiDrawable() = default;
    // `rect` is the object's canvas rectangle; `alpha` the product of the CanvasGroups above.
    virtual void DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) = 0;
};

class Graphic : public Component, public UiDrawable {
public:
    Gfx::Color color = Gfx::Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Sets the alpha of `color`, keeping its channels.
    void SetAlpha(float alpha) { color.a = alpha; }
    // The press/disabled tint a Selectable puts on its target graphic; multiplies `color`.
    Gfx::Color stateTint = Gfx::Color::White();
    Gfx::Color DrawColor(float alpha) const {
        Gfx::Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace Kelmir::Engine
