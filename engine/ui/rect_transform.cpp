// RectTransform geometry: local sizes from anchors, canvas rectangles from the parent chain.
#include "engine/ui/rect_transform.h"

#include "engine/gfx/canvas_transform.h"

namespace Kelmir::Engine {

// Turns anchors, pivot, offsets and scale into sizes and canvas rectangles by asking the parent
// chain. Size() and WorldRect() recurse upwards until ParentRect() gives null, where the current
// canvas stands in for the parent. Nothing is cached, so a change to a parent shows in the next
// call on a child, and each call costs a walk up the chain. An object without a RectTransform ends
// the chain, even if one exists further up.
RectTransform* RectTransform::ParentRect() const {
    GameObject* owner = gameObject();
    if (!owner || !owner->Parent()) return nullptr;
    return owner->Parent()->GetComponent<RectTransform>();
}

static Vec2 ParentSizeOf(const RectTransform& rt) {
    RectTransform* parent = rt.ParentRect();
    return parent ? parent->Size() : Gfx::CanvasTransform::Current().CanvasSize();
}

Vec2 RectTransform::Size() const {
    Vec2 ps = ParentSizeOf(*this);
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Vec2 RectTransform::OffsetMin() const {
    Vec2 ps = ParentSizeOf(*this);
    Vec2 size = Size();
    // Lower-left corner relative to the lower-left anchor.
    return {anchoredPosition.x - size.x * pivot.x + (anchorMax.x - anchorMin.x) * ps.x * pivot.x,
            anchoredPosition.y - size.y * pivot.y + (anchorMax.y - anchorMin.y) * ps.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
    Vec2 ps = ParentSizeOf(*this);
    Vec2 mn = OffsetMin();
    Vec2 size = Size();
    // Upper-right corner relative to the upper-right anchor.
    return {mn.x + size.x - (anchorMax.x - anchorMin.x) * ps.x,
            mn.y + size.y - (anchorMax.y - anchorMin.y) * ps.y};
}

void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - OffsetMin();
    sizeDelta = sizeDelta - offset;
    // The position moves by the part of the change on the far side of the pivot, which keeps the
    // upper-right corner still. Moving the left edge by 20 with pivot 0.25 takes 20 off the width
    // and adds 15 to the position.
    anchoredPosition = anchoredPosition + Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - OffsetMax();
    sizeDelta = sizeDelta + offset;
    // The mirror case: shifting by the pivot's share keeps the lower-left corner still.
    anchoredPosition = anchoredPosition + Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // Solves the size formula for sizeDelta: a width of 300 in a parent of 400 with anchors 0 and
    // 1 stores -100. With anchors apart, the size still follows later changes of the parent.
    Vec2 ps = ParentSizeOf(*this);
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    // Half the difference of the insets is right only for the centred pivot set above.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

Vec2 RectTransform::LossyScale() const {
    Vec2 s = localScale;
    for (RectTransform* p = ParentRect(); p; p = p->ParentRect())
        s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

Rect RectTransform::WorldRect() const {
    RectTransform* parent = ParentRect();
    Vec2 screen = Gfx::CanvasTransform::Current().CanvasSize();
    Rect pw = parent ? parent->WorldRect() : Rect{0, 0, screen.x, screen.y};
    Vec2 ps = parent ? parent->Size() : screen;
    // Parent units to canvas units along each axis (the parent's scales, already in pw).
    float sx = ps.x != 0 ? pw.w / ps.x : (parent ? parent->LossyScale().x : 1);
    float sy = ps.y != 0 ? pw.h / ps.y : (parent ? parent->LossyScale().y : 1);
    Vec2 size = Size();
    // Pivot point in the parent's space (origin at its lower-left, y up).
    Vec2 pivotPos{anchorMin.x * ps.x + (anchorMax.x - anchorMin.x) * ps.x * pivot.x + anchoredPosition.x,
                  anchorMin.y * ps.y + (anchorMax.y - anchorMin.y) * ps.y * pivot.y + anchoredPosition.y};
    Vec2 scaled{size.x * localScale.x, size.y * localScale.y};
    // Scaling leaves the pivot point in place, so the edges are measured from it with the scaled
    // size.
    float minX = pivotPos.x - scaled.x * pivot.x;
    float maxY = pivotPos.y + scaled.y * (1 - pivot.y);
    // The flip to y down: a parent bottom at 300 and a top edge 150 above it, at scale 1, give y =
    // 150.
    return {pw.x + minX * sx, pw.Bottom() - maxY * sy, scaled.x * sx, scaled.y * sy};
}

Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
    Rect w = WorldRect();
    Vec2 s = LossyScale();
    Vec2 pivotCanvas{w.x + w.w * pivot.x, w.Bottom() - w.h * pivot.y};
    // A zero scale is replaced by 1 to avoid dividing by zero.
    return {(canvasPoint.x - pivotCanvas.x) / (s.x != 0 ? s.x : 1),
            (pivotCanvas.y - canvasPoint.y) / (s.y != 0 ? s.y : 1)};
}

}  // namespace Kelmir::Engine
