// RectTransform: the rectangle of an interface object inside its parent's rectangle.
// Coordinates follow the usual interface convention: x to the right, y UP, anchors and pivot
// normalised in the parent (0,0 = bottom-left, 1,1 = top-right). The root rectangle (an object
// whose parent has none) lies inside the canvas of the screen (CanvasTransform::Current(): the
// 720 x 1280 reference grown to the screen's shape). WorldRect() gives the result in
// canvas space (origin top-left, y down), which is what drawing and hit-testing use.
//   size     = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot at = anchorMin * parentSize + (anchorMax - anchorMin) * parentSize * pivot + anchoredPosition
// localScale scales the rectangle (and its children) about its pivot; there is no rotation.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Engine {

using Gfx::Rect;
using Gfx::Vec2;

enum class Axis { Horizontal, Vertical };

class RectTransform : public Component {
    ENGINE_REFS(RectTransform)

public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // The rectangle's size in its parent's units (before localScale).
    Vec2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Sets the size along one axis, keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetWidth(float width) { SetSizeWithCurrentAnchors(Axis::Horizontal, width); }
    void SetHeight(float height) { SetSizeWithCurrentAnchors(Axis::Vertical, height); }

    // Stretches over the whole parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchors and pivot at one point of the parent ((0,1) = top-left) with a fixed size.
    void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);

    // The parent's RectTransform, or nullptr at a root.
    RectTransform* ParentRect() const;
    // The canvas rectangle (origin top-left, y down) with every scale on the way applied.
    Rect WorldRect() const;
    // The product of localScale along the parent chain, this one included.
    Vec2 LossyScale() const;
    // A canvas point in this rectangle's local space (origin at the pivot, y up, unscaled).
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
};

}  // namespace Kelmir::Engine
