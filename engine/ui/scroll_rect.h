// ScrollRect: a scroll area. Dragging moves `content` inside `viewport` (the viewport clips when
// it carries a RectMask); on release the content keeps its velocity and slows down
// (decelerationRate per second), and an elastic area springs back when pulled past an edge.
// Vertical normalized position: 1 = top, 0 = bottom (horizontal: 0 = left). velocity is in
// canvas units per second, y up (content moving up = positive). The hooks are virtual so nested
// areas can pass drags to a parent. Motion runs in LateUpdate on unscaled time.
// Thread safety: main thread only.
#pragma once

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class ScrollRect : public Component, public PointerHandler {
    ENGINE_REFS(ScrollRect, content, viewport)

public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the object's own rectangle when empty
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40;
    Vec2 velocity{};
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetNormalizedPosition(Vec2 value);
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }

    RectTransform* ViewportRect() const;
    // Content and viewport in canvas space.
    Rect ContentWorldRect() const;
    Rect ViewportWorldRect() const;

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e, Vec2 wheel) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min, max;  // y up
        Vec2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 position);
    void SetNormalized(float value, int axis);

    bool dragging = false;
    Vec2 pointerStart{};
    Vec2 contentStart{};
    Vec2 prevPosition{};
    bool havePrev = false;
};

}  // namespace Kelmir::Engine
