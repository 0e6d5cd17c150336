// Selectable: the base of widgets the user presses (Button, Toggle, Slider, InputField). It drops
// input while not interactable (its own flag or a CanvasGroup above), and tints its target
// graphic: `colors.pressed` while held, `colors.disabled` while not interactable.
// Thread safety: main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace Kelmir::Engine {

struct ColorBlock {
    Gfx::Color normal = Gfx::Color::White();
    Gfx::Color pressed{0.78f, 0.78f, 0.78f, 1};
    Gfx::Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
    ENGINE_REFS(Selectable, targetGraphic)

public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the Graphic on the same object
    ColorBlock colors;

    // Its own flag and every CanvasGroup above it allow interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return held; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    // One feedback (a sound, a vibration) the application runs on every tap that activates a
    // button or flips a toggle, so no builder has to remember it; empty = none.
    static void SetClickFeedback(std::function<void()> feedback);

protected:
    // Called for a click that passed the interactable check.
    virtual void OnActivated(PointerEventData&) {}
    static void PlayClickFeedback();
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool held = false;
};

}  // namespace Kelmir::Engine
