// Layout groups, content size fitters and the rebuild pass.
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

namespace {
// Measures and places the children of layout groups and fits rectangles to their content, walking
// an object tree from the top down. ForceRebuildLayoutImmediate starts Rebuild, which at an active
// object applies the content size fitter, then arranges the group, then descends, so a child is
// handled after its parent's group has run. Measuring goes through LayoutRebuilder::PreferredSize
// and LayoutGroup::PreferredSize, which call each other to reach nested groups. Nothing is cached,
// so a measurement reflects the rectangles as they are at that moment.
struct Child {
    RectTransform* rt;
    GameObject* object;
};

// Measuring and arranging both use this list, so a group's preferred size counts the same children
// that it places, in child order.
std::vector<Child> LayoutChildren(const GameObject* parent) {
    std::vector<Child> out;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        GameObject* c = parent->Child(i);
        if (!c->ActiveSelf() || c->IsDestroying()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->IsEnabled() && le->ignoreLayout) continue;
        out.push_back({rt, c});
    }
    return out;
}

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Along(Vec2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}

// 0 = start (left/top), 0.5 = middle, 1 = end (right/bottom).
float AlignFactor(TextAnchor a, Axis axis) {
    // The anchors are read as a 3 by 3 grid in row order, so the numeric order of TextAnchor
    // matters: value 5 gives column 2 and row 1, hence 1 horizontally and 0.5 vertically.
    int i = static_cast<int>(a);
    int col = i % 3, row = i / 3;
    return (axis == Axis::Horizontal ? col : row) * 0.5f;
}

// Puts a child's rectangle at (x, y) from the parent's top-left with a size, anchors top-left.
void SetChild(RectTransform* rt, float x, float y, float w, float h) {
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = {w, h};
    // The position locates the pivot, with y up, so the distance down is negated. With x 10, y 20,
    // size 100 by 40 and a centred pivot, it becomes (60, -40).
    rt->anchoredPosition = {x + w * rt->pivot.x, -(y + h * (1 - rt->pivot.y))};
}
}  // namespace

float LayoutRebuilder::PreferredSize(GameObject* object, Axis axis) {
    if (auto* le = object->GetComponent<LayoutElement>(); le && le->IsEnabled()) {
        float v = axis == Axis::Horizontal ? le->preferredWidth : le->preferredHeight;
        // Zero is a valid preferred size; a negative value falls through to the next source.
        if (v >= 0) return v;
    }
    if (auto* group = object->GetComponent<LayoutGroup>(); group && group->IsEnabled())
        return group->PreferredSize(axis);
    if (auto* text = object->GetComponent<Text>(); text && text->IsEnabled()) {
        return axis == Axis::Horizontal ? text->PreferredWidth() : text->PreferredHeight();
    }
    auto* rt = object->GetComponent<RectTransform>();
    return rt ? Along(rt->Size(), axis) : 0;
}

float LayoutGroup::PreferredSize(Axis axis) const {
    auto children = LayoutChildren(gameObject());
    float pad = axis == Axis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    float total = 0;
    if (axis == MainAxis()) {
        for (auto& c : children) total += LayoutRebuilder::PreferredSize(c.object, axis);
        // Gaps lie only between children: three of 30 with spacing 10 and padding 5 + 5 give 90 +
        // 20 + 10 = 120.
        if (children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    } else {
        for (auto& c : children) total = std::max(total, LayoutRebuilder::PreferredSize(c.object, axis));
    }
    return total + pad;
}

void LayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren(gameObject());
    // Past this point there is at least one child, which the division by the count and the count
    // minus one rely on.
    if (children.empty()) return;
    Vec2 size = self->Size();
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    bool vertical = MainAxis() == Axis::Vertical;
    float inner[2] = {innerW, innerH};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    int main = vertical ? 1 : 0, cross = 1 - main;
    Axis axes[2] = {Axis::Horizontal, Axis::Vertical};

    // Sizes along both axes.
    std::vector<Vec2> sizes;
    float mainTotal = 0;
    for (auto& c : children) {
        Vec2 s = c.rt->Size();
        float crossSize = At(s, cross);
        if (control[cross])
            crossSize = expand[cross]
                            ? inner[cross]
                            : std::min(LayoutRebuilder::PreferredSize(c.object, axes[cross]), inner[cross]);
        // Cross size first: a text's preferred height depends on its width.
        if (cross == 0)
            c.rt->SetWidth(crossSize);
        else
            c.rt->SetHeight(crossSize);
        // Read after the cross size is applied, so that in a vertical group a text wraps at its
        // new width before its height is taken.
        float mainSize =
            control[main] ? LayoutRebuilder::PreferredSize(c.object, axes[main]) : At(c.rt->Size(), main);
        Vec2 v = cross == 0 ? Vec2{crossSize, mainSize} : Vec2{mainSize, crossSize};
        sizes.push_back(v);
        mainTotal += mainSize;
    }
    float spacingTotal = spacing * static_cast<float>(children.size() - 1);
    // Negative when the children overflow the padded area.
    float free = inner[main] - mainTotal - spacingTotal;
    // The spare room is shared equally: with 300 inside, two children of 100 and spacing 20, 80 is
    // free and each grows to 140. Zeroing it afterwards keeps the alignment from shifting the row
    // again.
    if (control[main] && expand[main] && free > 0) {
        float extra = free / static_cast<float>(children.size());
        for (auto& s : sizes) At(s, main) += extra;
        free = 0;
    }
    // Overflowing children start at the padding edge whatever the alignment, and run out past the
    // far end.
    float cursor = (vertical ? padding.top : padding.left) +
                   std::max(0.0f, free) * AlignFactor(childAlignment, axes[main]);
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        // Not clamped, unlike the main axis: a child 140 wide in an inner width of 100, aligned to
        // the middle, starts 20 before the padding edge.
        float crossStart = (vertical ? padding.left : padding.top) +
                           (inner[cross] - At(s, cross)) * AlignFactor(childAlignment, axes[cross]);
        if (vertical)
            SetChild(children[i].rt, crossStart, cursor, s.x, s.y);
        else
            SetChild(children[i].rt, cursor, crossStart, s.x, s.y);
        cursor += At(s, main) + spacing;
    }
}

namespace {
void Rebuild(GameObject* object) {
    if (!object->ActiveSelf() || object->IsDestroying()) return;
    auto* rt = object->GetComponent<RectTransform>();
    if (auto* fitter = object->GetComponent<ContentSizeFitter>(); rt && fitter && fitter->IsEnabled()) {
        using Fit = ContentSizeFitter::FitMode;
        auto preferred = [&](Axis axis) {
            if (auto* group = object->GetComponent<LayoutGroup>(); group && group->IsEnabled())
                return group->PreferredSize(axis);
            if (auto* text = object->GetComponent<Text>())
                return axis == Axis::Horizontal ? text->PreferredWidth() : text->PreferredHeight();
            return axis == Axis::Horizontal ? rt->Width() : rt->Height();
        };
        // Width goes first because the preferred height of a text depends on it.
        if (fitter->horizontalFit != Fit::Unconstrained) rt->SetWidth(preferred(Axis::Horizontal));
        if (fitter->verticalFit != Fit::Unconstrained) rt->SetHeight(preferred(Axis::Vertical));
    }
    // Runs after the fitter, since the group divides up the size the fitter has just set.
    if (auto* group = object->GetComponent<LayoutGroup>(); group && group->IsEnabled()) group->Arrange();
    for (int i = 0; i < object->ChildCount(); ++i) Rebuild(object->Child(i));
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(GameObject* root) {
    if (root) Rebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root) Rebuild(root->gameObject());
}

}  // namespace Kelmir::Engine
