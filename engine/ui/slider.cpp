// Slider: value from the pointer, fill and handle from the value.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

// Turns pointer presses and drags into a bounded value, then lays out the fill and handle from it.
// Writes go through Set, which clamps, rounds and drops repeats before listeners run. The
// rectangles are not touched there; LateUpdate places them from the normalized value. Equal bounds
// give 0 here instead of a division by zero.
float Slider::NormalizedValue() const {
    return maxValue > minValue ? std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Ordering the bounds first keeps std::clamp valid when minValue exceeds maxValue, which it
    // does not allow.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with wholeNumbers, a drag from 2.1 to 2.4 stays at 2
    // and raises no event.
    if (v == current) return;
    current = v;
    if (notify) onValueChanged.Invoke(current);
}

void Slider::SetFromPointer(Gfx::Vec2 point) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    Rect r = rt->WorldRect();
    // A rectangle without width has no position along it, and dividing by it would fail.
    if (r.w <= 0) return;
    float t = std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    SetFromPointer(e.position);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    float t = NormalizedValue();
    // For a range of 0 to 10 and a value of 2.5, t is 0.25, so the fill covers the left quarter.
    // The zero sizeDelta adds nothing to that span.
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {t, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    // Both x anchors meet at t, so the width comes from the handle's own sizeDelta, which is left
    // alone.
    if (handleRect) {
        handleRect->anchorMin = {t, 0};
        handleRect->anchorMax = {t, 1};
        handleRect->anchoredPosition = {0, 0};
    }
}

}  // namespace Kelmir::Engine
