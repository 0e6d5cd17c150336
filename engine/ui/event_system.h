// EventSystem: routes pointer and key input to the interface.
//   Press    hits the top-most raycast target (drawing order = hierarchy order; inactive objects,
//            disabled graphics, raycastTarget false and CanvasGroups that block nothing are
//            skipped; RectMask clips hits). The nearest PointerHandler on it or its ancestors
//            that handles presses gets OnPointerDown; the nearest that handles drags is noted.
//            When the UI has no hit, world SpriteRenderers (raycastTarget) are tried, top-most
//            sort order first.
//   Move     once the pointer has moved dragThreshold canvas units from the press, the drag
//            handler gets OnBeginDrag and then OnDrag; the pressed handler gets OnPointerUp and
//            will not be clicked (a drag that starts on a button scrolls its scroll area).
//   Release  OnEndDrag after a drag; otherwise OnPointerUp and, when the release hits the same
//            handler, OnPointerClick.
// The selected object (a focused input) changes on every press: to the pressed Selectable, or
// to none. Text and editing keys go to the selected input (or to a hand-opened keyboard).
// The back key (Escape) raises onBackKey at once and counts as released in the next frame.
// Input is processed as it arrives, between frames. One EventSystem is current at a time.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gfx/geometry.h"
#include "engine/ui/input.h"

namespace Kelmir::Engine {

class GameObject;
class Component;

struct PointerEventData {
    Gfx::Vec2 position;       // canvas units
    Gfx::Vec2 pressPosition;  // where the press began
    Gfx::Vec2 delta;          // since the previous move
    bool dragging = false;
    bool eligibleForClick = true;
    GameObject* pressObject = nullptr;  // the object the press hit
};

// Mixin for components that take pointer input; the event system calls only the handlers whose
// Handles* says so, and only on components that are active and enabled.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&, Gfx::Vec2 /*wheel*/) {}
    // Selection (focus) changes for Selectables.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current();

    float dragThreshold = 10;

    void PointerDown(Gfx::Vec2 canvasPoint);
    void PointerMove(Gfx::Vec2 canvasPoint);
    void PointerUp(Gfx::Vec2 canvasPoint);
    void Scroll(Gfx::Vec2 canvasPoint, Gfx::Vec2 wheel);
    bool PointerIsDown() const { return pressed; }
    // Press and release at one point.
    void Tap(Gfx::Vec2 canvasPoint);

    // Typed text (UTF-8) and editing keys for the focused input; Escape is the back key.
    void TextInput(const std::string& utf8);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void Paste(const std::string& utf8);
    void BackKey();
    Event<> onBackKey;

    // The top-most raycast target under a canvas point (nullptr when none).
    GameObject* Raycast(Gfx::Vec2 canvasPoint) const;

    GameObject* CurrentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);

private:
    struct Target {
        Ref<Component> component;
        PointerHandler* handler = nullptr;
        PointerHandler* Get() const { return component ? handler : nullptr; }
    };
    static Target FindHandler(GameObject* from, bool drag);

    bool pressed = false;
    PointerEventData data;
    Target pressTarget;
    Target dragTarget;
    Ref<GameObject> selected;
};

}  // namespace Kelmir::Engine
