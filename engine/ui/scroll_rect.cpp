// ScrollRect: drag, inertia, elastic edges and normalised position.
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace Kelmir::Engine {

namespace {
// Moves the content of a scroll area by writing its anchoredPosition, from drags, the wheel,
// inertia and normalised positions. Edges are compared in canvas space with y up, while positions
// are in the content parent's units, so ParentScale converts between them. CalculateOffset is the
// shared edge test: it returns the correction that would bring content back to the view's edge
// after a proposed move. Drag handlers set the position at once; LateUpdate measures velocity
// while dragging and, after release, uses it to coast or spring back.
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// The visible pull grows ever more slowly and stays below viewSize: a 100 unit pull in a view of
// 1000 shows about 52. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

// A damped spring step that also updates velocity. The caller must pass dt above zero, because the
// overshoot branch divides by it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x), which keeps the step stable for long frames.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step would pass the target; the value then lands on it with zero velocity.
    if ((originalTo - current > 0) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / dt;
    }
    return output;
}

// Canvas rectangle as y-up bounds.
Vec2 MinOf(const Rect& r) {
    // Negating y swaps the edges: a rectangle at y 100 with height 50 has its minimum at -150 and
    // its maximum at -100.
    return {r.x, -r.Bottom()};
}
Vec2 MaxOf(const Rect& r) {
    return {r.Right(), -r.y};
}

float ParentScale(const RectTransform& content, int axis) {
    RectTransform* p = content.ParentRect();
    Vec2 s = p ? p->LossyScale() : Vec2{1, 1};
    float v = At(s, axis);
    // Callers divide by this, so a zero scale becomes 1.
    return v != 0 ? v : 1;
}
}  // namespace

RectTransform* ScrollRect::ViewportRect() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

Rect ScrollRect::ViewportWorldRect() const {
    auto* v = ViewportRect();
    return v ? v->WorldRect() : Rect{};
}

Rect ScrollRect::ContentWorldRect() const {
    return content ? content->WorldRect() : Rect{};
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = ViewportWorldRect();
    return {MinOf(r), MaxOf(r)};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Rect r = ContentWorldRect();
    Bounds b{MinOf(r), MaxOf(r)};
    if (!content) return b;
    // Content smaller than the view behaves as if it were as large, kept at its pivot's side.
    Bounds view = ViewBounds();
    Vec2 size = b.Size(), viewSize = view.Size();
    Vec2 centre{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(viewSize, axis) - At(size, axis);
        if (excess > 0) {
            // Shifts the centre so the pivot's side stays put. Content 300 tall in a view of 500
            // with pivot y 1 has 200 excess, so the centre drops by 100 and the top edge is
            // unchanged.
            At(centre, axis) -= excess * (At(content->pivot, axis) - 0.5f);
            At(size, axis) = At(viewSize, axis);
        }
    }
    return {centre - size * 0.5f, centre + size * 0.5f};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float scale = ParentScale(*content, axis);
        // The delta arrives in parent units and is scaled to canvas units; the results below are
        // divided back.
        float mn = At(c.min, axis) + At(delta, axis) * scale;
        float mx = At(c.max, axis) + At(delta, axis) * scale;
        float maxOffset = At(view.max, axis) - mx;
        float minOffset = At(view.min, axis) - mn;
        if (axis == 0) {
            // A negative minOffset is a gap at the left: content starting 30 right of the view's
            // edge gives -30. The left edge is tested first here and the top edge first on the
            // other axis, so those win if both have a gap. The small threshold ignores rounding
            // noise.
            if (minOffset < -0.001f)
                offset.x = minOffset / scale;
            else if (maxOffset > 0.001f)
                offset.x = maxOffset / scale;
        } else {
            if (maxOffset > 0.001f)
                offset.y = maxOffset / scale;
            else if (minOffset < -0.001f)
                offset.y = minOffset / scale;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    if (!content) return;
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    // Listeners are called only when the position really changes, after locked axes have been
    // restored.
    if (position == content->anchoredPosition) return;
    content->anchoredPosition = position;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !IsActiveAndEnabled()) return;
    dragging = true;
    pointerStart = e.pressPosition;  // the content follows the finger from where it went down
    contentStart = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging || !content) return;
    Vec2 d = e.position - pointerStart;
    // Computed from the start of the drag rather than the last event, so the rubber resistance
    // does not build up over events. Pointer y runs down, hence the minus.
    Vec2 position = contentStart + Vec2{d.x / ParentScale(*content, 0), -d.y / ParentScale(*content, 1)};
    // The bounds are measured where the content is now, so the delta is relative to the current
    // position, not to contentStart.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition);
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        // The position has just been put on the edge; this lets it back out by the damped pull. An
        // offset of -100 in a view of 1000 leaves about 52 of overshoot.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.Size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // Velocity is left alone, so LateUpdate carries the motion on.
    dragging = false;
}

void ScrollRect::OnScroll(PointerEventData&, Vec2 wheel) {
    if (!content) return;
    Vec2 delta{wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity};
    if (vertical && !horizontal) delta = {0, -wheel.y * scrollSensitivity};
    Vec2 position = content->anchoredPosition + delta;
    Vec2 offset = CalculateOffset(position - content->anchoredPosition);
    // Elastic areas stop at the edge too, so the wheel does not stretch them.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
        position = position + offset;
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    dragging = false;
    velocity = {};
    // Stops the first drag after re-enabling from measuring speed against an old position.
    havePrev = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::UnscaledDeltaTime();
    // Both SmoothDamp and the velocity estimate divide by dt.
    if (dt <= 0) return;
    Vec2 offset = CalculateOffset({0, 0});
    if (!dragging && (offset != Vec2{} || velocity != Vec2{})) {
        Vec2 position = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (axis == 0 ? !horizontal : !vertical) {
                At(velocity, axis) = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity, axis);
                // Position plus offset is the resting place at the edge, so the spring pulls there
                // from the current overshoot.
                At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis),
                                                speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(velocity, axis) = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, a speed of 1000
                // is 135 after one second.
                At(velocity, axis) *= std::pow(decelerationRate, dt);
                // Decay alone would not bring the speed to exactly zero, so slow motion is cut
                // off.
                if (std::fabs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
                At(position, axis) += At(velocity, axis) * dt;
            } else {
                At(velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - content->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging && inertia && havePrev) {
        Vec2 v = (content->anchoredPosition - prevPosition) * (1 / dt);
        // Blends the measured speed in gradually to smooth uneven pointer events: at dt 0.02 a
        // fifth of the difference is taken, and from 0.1 up all of it.
        float k = std::min(dt * 10, 1.0f);
        velocity = velocity + (v - velocity) * k;
    }
    // Recorded without a drag too, so a new drag has a recent position to compare with.
    prevPosition = content->anchoredPosition;
    havePrev = true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds view = ViewBounds(), c = ContentBounds();
    float hidden = c.Size().x - view.Size().x;
    // With nothing hidden there is no range to divide by, so the result is one end or the other.
    if (hidden <= 0.001f) return view.min.x > c.min.x ? 1.0f : 0.0f;
    return (view.min.x - c.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds view = ViewBounds(), c = ContentBounds();
    float hidden = c.Size().y - view.Size().y;
    if (hidden <= 0.001f) return view.min.y > c.min.y ? 1.0f : 0.0f;
    // Content 1500 tall in a view of 500, reaching 250 below it, gives 250 / 1000 = 0.25. The
    // result is not clamped, so it can leave 0 to 1 while the content is pulled past an edge.
    return (view.min.y - c.min.y) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis) {
    if (!content) return;
    Bounds view = ViewBounds(), c = ContentBounds();
    float hidden = At(c.Size(), axis) - At(view.Size(), axis);
    // The inverse of the getters: value 1 puts the content's minimum a full hidden length before
    // the view's.
    float contentMin = At(view.min, axis) - value * hidden;
    Vec2 position = content->anchoredPosition;
    float target = At(position, axis) + (contentMin - At(c.min, axis)) / ParentScale(*content, axis);
    if (std::fabs(At(position, axis) - target) > 0.01f) {
        At(position, axis) = target;
        // Written directly instead of through SetContentPosition, so it also moves an axis the
        // user cannot scroll.
        content->anchoredPosition = position;
        At(velocity, axis) = 0;
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    SetNormalized(value.x, 0);
    SetNormalized(value.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(value, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(value, 1);
}

}  // namespace Kelmir::Engine
