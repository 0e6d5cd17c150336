// Layout: vertical and horizontal layout groups (padding, spacing, child alignment, control of
// child size, forced expansion), LayoutElement (a child's own preferred size or opt-out),
// ContentSizeFitter (a rectangle that takes its content's preferred size), and
// LayoutRebuilder, which brings a subtree up to date now. The painter rebuilds every canvas once
// per frame before drawing; code that reads sizes in the same frame it changed content calls
// LayoutRebuilder::ForceRebuildLayoutImmediate or Canvas::ForceUpdateCanvases.
// Children are placed from the top-left of the padded area (anchors and pivot set to the
// top-left corner); a child's preferred size is its LayoutElement's, else its own layout group's
// content, else a Text's preferred height at its width, else its current size.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kelmir::Engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    virtual Axis MainAxis() const = 0;
    // Padded size of the children along an axis.
    float PreferredSize(Axis axis) const;
    // Places (and, when controlling, sizes) the active children.
    void Arrange();
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_REFS(VerticalLayoutGroup)

public:
    Axis MainAxis() const override { return Axis::Vertical; }
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_REFS(HorizontalLayoutGroup)

public:
    Axis MainAxis() const override { return Axis::Horizontal; }
};

class LayoutElement : public Component {
    ENGINE_REFS(LayoutElement)

public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // -1: not set
    float preferredHeight = -1;
    float minWidth = -1;
    float minHeight = -1;
};

class ContentSizeFitter : public Component {
    ENGINE_REFS(ContentSizeFitter)

public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    static void ForceRebuildLayoutImmediate(GameObject* root);
    // The preferred size of an object as a parent layout sees it (see above).
    static float PreferredSize(GameObject* object, Axis axis);
};

}  // namespace Kelmir::Engine
