// Pointer routing, selection and key routing.
#include "engine/ui/event_system.h"

#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/ui_tree.h"

namespace Kelmir::Engine {

namespace {
// Turns pointer and key reports into calls on interface components. A press runs Raycast for the
// top-most target, then FindHandler climbs its ancestors to pick one handler for pressing and one
// for dragging. Both are kept until PointerUp, so moves and the release go to what the press
// found, wherever the pointer is by then. PointerMove and PointerUp do nothing unless PointerDown
// came first. Text and editing keys go to a hand-opened keyboard or to the focused input on the
// selected object.
EventSystem* current = nullptr;

// Collects the last (top-most) raycast target under the point in one subtree.
void HitNode(GameObject* object, Gfx::Vec2 p, std::optional<Gfx::Rect> clip, GameObject*& hit) {
    if (!object->ActiveSelf() || object->IsDestroying()) return;
    // Leaving here skips the whole subtree, not just this object; a disabled group has no effect.
    if (auto* group = object->GetComponent<CanvasGroup>();
        group && group->IsEnabled() && !group->blocksRaycasts)
        return;
    auto* rt = object->GetComponent<RectTransform>();
    Gfx::Rect rect = rt ? rt->WorldRect() : Detail::ScreenRect();
    bool inClip = !clip || clip->Contains(p);
    if (inClip && rect.Contains(p)) {
        for (auto* g : object->GetComponents<Graphic>())
            if (g->IsEnabled() && g->raycastTarget) {
                hit = object;
                break;
            }
    }
    // The clip narrows only after the object's own graphics were tested, so a mask limits its
    // descendants and not itself. Nested masks spanning x 0..100 and 50..200 leave 50..100.
    if (auto* mask = object->GetComponent<RectMask>(); mask && mask->IsEnabled()) {
        clip = clip ? clip->Intersect(rect) : rect;
        if (!clip->Contains(p)) return;
    }
    // A later match overwrites hit, so children win over their parent and later siblings over
    // earlier ones. The clip is passed by value, so a mask does not affect its siblings.
    for (int i = 0; i < object->ChildCount(); ++i) HitNode(object->Child(i), p, clip, hit);
}

float Distance(Gfx::Vec2 a, Gfx::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

EventSystem::EventSystem() {
    current = this;
}
EventSystem::~EventSystem() {
    // A newer EventSystem may have taken over since; it must stay current when an older one goes.
    if (current == this) current = nullptr;
}
EventSystem* EventSystem::Current() {
    return current;
}

GameObject* EventSystem::Raycast(Gfx::Vec2 p) const {
    GameObject* hit = nullptr;
    // One hit variable runs through all canvases, so a match in a later-drawn canvas replaces one
    // from an earlier canvas.
    for (Canvas* c : Canvas::AllInDrawOrder()) HitNode(c->gameObject(), p, std::nullopt, hit);
    if (hit) return hit;
    // World sprites: the top-most drawn one under the point.
    if (Camera* cam = Camera::Main()) {
        auto view = cam->View();
        auto sprites = SpriteRenderer::AllInDrawOrder();
        for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
            if ((*it)->raycastTarget &&
                view.WorldBoxToCanvas((*it)->WorldCentre(), (*it)->WorldSize()).Contains(p))
                return (*it)->gameObject();
    }
    return nullptr;
}

// The nearest object wins, and on one object the first suitable component. The Ref is stored
// beside the raw handler pointer so that Target::Get can test the component before handing the
// pointer out.
EventSystem::Target EventSystem::FindHandler(GameObject* from, bool drag) {
    for (GameObject* o = from; o; o = o->Parent())
        for (Component* c : o->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (!h || !c->IsActiveAndEnabled()) continue;
            if (drag ? h->HandlesDrag() : h->HandlesPress()) return Target{Ref<Component>(c), h};
        }
    return {};
}

GameObject* EventSystem::CurrentSelectedGameObject() const {
    return selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected.get() == object) return;
    if (GameObject* old = selected.get()) {
        // Cleared before the callbacks, so an OnDeselect that reads the selection finds none.
        selected = nullptr;
        for (auto* s : old->GetComponents<Selectable>()) s->OnDeselect();
    }
    selected = object;
    if (object)
        for (auto* s : object->GetComponents<Selectable>()) s->OnSelect();
}

void EventSystem::PointerDown(Gfx::Vec2 p) {
    // A second press without a release first ends the old one at its last position, so its
    // handlers still get their closing calls.
    if (pressed) PointerUp(data.position);
    pressed = true;
    data = PointerEventData{};
    data.position = data.pressPosition = p;
    GameObject* hit = Raycast(p);
    data.pressObject = hit;
    pressTarget = hit ? FindHandler(hit, false) : Target{};
    dragTarget = hit ? FindHandler(hit, true) : Target{};
    // Selection follows the press: the pressed Selectable, or nothing.
    GameObject* newSelected = nullptr;
    if (auto* h = pressTarget.Get())
        if (auto* s = dynamic_cast<Selectable*>(h)) newSelected = s->gameObject();
    // Selection changes before OnPointerDown, so the input losing focus reports its end of edit
    // first. Those callbacks can run arbitrary listeners, hence the fresh Get() below.
    SetSelectedGameObject(newSelected);
    if (auto* h = pressTarget.Get()) h->OnPointerDown(data);
}

void EventSystem::PointerMove(Gfx::Vec2 p) {
    if (!pressed) return;
    data.delta = p - data.position;
    data.position = p;
    if (!data.dragging) {
        // With a threshold of 10, a move from (100,100) to (106,108) covers exactly 10 and starts
        // the drag. Without a drag handler no drag starts, and the press can still become a click.
        if (Distance(p, data.pressPosition) < dragThreshold || !dragTarget.Get()) return;
        data.dragging = true;
        data.eligibleForClick = false;
        // The press is given up to the drag: the button under it lets go without a click.
        if (auto* h = pressTarget.Get(); h && h != dragTarget.Get()) h->OnPointerUp(data);
        if (auto* d = dragTarget.Get()) d->OnBeginDrag(data);
    }
    if (auto* d = dragTarget.Get()) d->OnDrag(data);
}

void EventSystem::PointerUp(Gfx::Vec2 p) {
    if (!pressed) return;
    // A release away from the last position counts as a move first, so a single long jump can
    // still start a drag and cancel the click.
    if (p != data.position) PointerMove(p);
    pressed = false;
    data.position = p;
    if (data.dragging) {
        if (auto* d = dragTarget.Get()) d->OnEndDrag(data);
        // A handler that takes both press and drag was not let go when the drag began, so its
        // OnPointerUp comes here, after OnEndDrag.
        if (auto* h = pressTarget.Get(); h && h == dragTarget.Get()) h->OnPointerUp(data);
    } else if (auto* h = pressTarget.Get()) {
        h->OnPointerUp(data);
        GameObject* hit = Raycast(p);
        Target releaseTarget = hit ? FindHandler(hit, false) : Target{};
        // Handlers are compared, not hit objects: pressing a button's label and releasing on its
        // icon still clicks.
        if (data.eligibleForClick && releaseTarget.Get() == h) h->OnPointerClick(data);
    }
    pressTarget = {};
    dragTarget = {};
}

void EventSystem::Tap(Gfx::Vec2 p) {
    PointerDown(p);
    PointerUp(p);
}

void EventSystem::Scroll(Gfx::Vec2 p, Gfx::Vec2 wheel) {
    GameObject* hit = Raycast(p);
    if (!hit) return;
    // Uses its own event data, so scrolling during a press leaves that press untouched.
    PointerEventData e;
    e.position = e.pressPosition = p;
    if (auto* d = FindHandler(hit, true).Get()) d->OnScroll(e, wheel);
}

namespace {
InputField* FocusedInput(GameObject* selected) {
    if (!selected) return nullptr;
    auto* input = selected->GetComponent<InputField>();
    return input && input->isFocused() ? input : nullptr;
}
}  // namespace

void EventSystem::TextInput(const std::string& utf8) {
    if (TouchScreenKeyboard::Type(utf8)) return;
    if (auto* input = FocusedInput(selected.get())) input->InsertText(utf8);
}

void EventSystem::Paste(const std::string& utf8) {
    TextInput(utf8);
}

void EventSystem::KeyDown(KeyCode key) {
    Input::ReportKeyDown(key);
    if (key == KeyCode::Escape) return;
    // Only Backspace is taken by a hand-opened keyboard; other keys go on to the focused input.
    if (key == KeyCode::Backspace && TouchScreenKeyboard::Backspace()) return;
    if (auto* input = FocusedInput(selected.get())) input->ProcessKey(key);
}

void EventSystem::KeyUp(KeyCode key) {
    if (key == KeyCode::Escape) {
        BackKey();
        return;
    }
    Input::ReportKeyUp(key);
}

void EventSystem::BackKey() {
    Input::ReportKeyUp(KeyCode::Escape);
    onBackKey.Invoke();
}

}  // namespace Kelmir::Engine
