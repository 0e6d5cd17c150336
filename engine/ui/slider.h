// Slider: a value between minValue and maxValue set by pressing or dragging along it; fillRect
// stretches from the left to the value and handleRect sits at it. Thread safety: main thread only.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class Slider : public Selectable {
    ENGINE_REFS_EXTENDS(Slider, Selectable, fillRect, handleRect)

public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return current; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override { OnDrag(e); }
    void OnDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Gfx::Vec2 point);
    float current = 0;
};

}  // namespace Kelmir::Engine
