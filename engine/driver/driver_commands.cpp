// The automation driver's commands over the scene, the event system and the renderer.
#include "engine/driver/driver_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/driver/app_host.h"
#include "engine/gfx/image_digest.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_painter.h"

namespace Kelmir::Engine {

using nlohmann::json;

namespace {

// Every refused command answers in this one shape, with ok false and a text; a success answer
// carries ok true and its own fields.
json Fail(const std::string& error) {
    return {{"ok", false}, {"error", error}};
}

// Depth first, each parent before its children and the children in index order. Inactive objects
// are visited too, so a caller that cares must test for them itself.
void Walk(GameObject* o, const std::function<void(GameObject*)>& fn) {
    fn(o);
    for (int i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), fn);
}

// Every object of every scene, or of the subtree under `within`.
void EveryObject(const std::function<void(GameObject*)>& fn, GameObject* within = nullptr) {
    // With `within` set, the scenes are not consulted at all; the walk starts at that object and
    // includes it.
    if (within) return Walk(within, fn);
    for (Scene* s : SceneManager::ScenesInFrameOrder())
        for (GameObject* r : s->RootObjects()) Walk(r, fn);
}

// Recurses through the children, so one call gives the whole subtree. "active" is the object's own
// flag: a child of an inactive parent can still read as active here.
json Describe(GameObject* o) {
    json components = json::array();
    for (Component* c : o->Components()) components.push_back(std::string(c->TypeName()));
    json children = json::array();
    for (int i = 0; i < o->ChildCount(); ++i) children.push_back(Describe(o->Child(i)));
    return {
        {"name", o->name}, {"active", o->ActiveSelf()}, {"components", components}, {"children", children}};
}

// First match, preferring objects active in the hierarchy.
GameObject* Prefer(const std::vector<GameObject*>& found) {
    // The order of `found` decides between several active objects, and between several inactive
    // ones when none is active. With an empty list the result is nullptr.
    for (GameObject* o : found)
        if (o->ActiveInHierarchy()) return o;
    return found.empty() ? nullptr : found.front();
}

// Accepts "Scene/Root/Child" as well as "Root/Child". The part before the first slash is tried as
// a scene name first, then the whole path is tried in every scene. The scene reading therefore
// wins when a scene and a root object share a name. Unlike the lookups by reference and handler,
// the first hit is taken whether it is active or not.
GameObject* ByPath(const std::string& path) {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    // A path without a slash never matches here, since a scene name alone names no object.
    for (Scene* s : SceneManager::ScenesInFrameOrder())
        if (s->Name() == first && slash != std::string::npos)
            if (GameObject* o = s->Find(path.substr(slash + 1))) return o;
    for (Scene* s : SceneManager::ScenesInFrameOrder())
        if (GameObject* o = s->Find(path)) return o;
    return nullptr;
}

// What a reference names, with the object of the component that holds it.
struct RefMatch {
    // When the reference names a component, this is the object that carries it.
    GameObject* target;
    // The object of the component the search began at, also for a chain: for "Type.a.b" it holds
    // Type, not the component that `a` names.
    GameObject* owner;
};

// Collects one match for each component of the given type whose chain of fields ends at a live
// target. `index` picks an element of the last field; -1 is passed when none is asked for. `error`
// is written only when nothing is found, and callers may ignore it.
std::vector<RefMatch> AllByRef(const std::string& ref, int index, GameObject* within, std::string& error) {
    std::vector<RefMatch> found;
    auto dot = ref.find('.');
    if (dot == std::string::npos) {
        error = "ref must be Type.field";
        return found;
    }
    std::string type = ref.substr(0, dot);
    // "Type.a.b": each further field is one of the component the field before it names.
    std::vector<std::string> fields;
    // For "Type.a.b" the dot is at 4, so the first turn starts at 5 and stores "a", the second
    // starts at 7 and stores "b", and the missing third dot ends the loop.
    for (size_t at = dot + 1;;) {
        size_t next = ref.find('.', at);
        fields.push_back(ref.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 1;
    }
    // Tells the two failures apart: no component of that type at all, or some whose reference
    // leads nowhere.
    bool typeSeen = false;
    EveryObject(
        [&](GameObject* o) {
            for (Component* c : o->Components()) {
                if (c->TypeName() != type) continue;
                typeSeen = true;
                RefBase* r = nullptr;
                Component* owner = c;
                // Follows the chain one field at a time. For "Type.a.b", `a` is looked up on the
                // Type component and `b` on the component that `a` points at. After the last field
                // `owner` becomes null, which also ends the loop.
                for (size_t i = 0; i < fields.size() && owner; ++i) {
                    // The index applies to the last field only; fields on the way there are looked
                    // up with -1.
                    r = owner->FindRef(fields[i], i + 1 == fields.size() ? index : -1);
                    if (!r || !r->Target()) break;
                    owner = i + 1 < fields.size() ? dynamic_cast<Component*>(r->Target()) : nullptr;
                    // A field in the middle must name a component, because only a component has
                    // further fields. Clearing `r` keeps this half-followed chain from counting as
                    // a match.
                    if (i + 1 < fields.size() && !owner) r = nullptr;
                }
                if (!r || !r->Target()) continue;
                Object* target = r->Target();
                // A reference may point at a GameObject or at a Component; both are reduced to a
                // GameObject, which is what the commands work on.
                if (auto* go = dynamic_cast<GameObject*>(target))
                    found.push_back({go, o});
                else if (auto* comp = dynamic_cast<Component*>(target); comp && comp->gameObject())
                    found.push_back({comp->gameObject(), o});
            }
        },
        within);
    if (found.empty()) error = typeSeen ? "reference " + ref + " is empty" : "no component " + type;
    return found;
}

// Several components of the type may hold the field, for example one per list row. The target that
// is active in the hierarchy is preferred, and `error` stays as AllByRef left it when there is
// none.
GameObject* ByRef(const std::string& ref, int index, GameObject* within, std::string& error) {
    std::vector<GameObject*> found;
    for (const RefMatch& match : AllByRef(ref, index, within, error)) found.push_back(match.target);
    return Prefer(found);
}

// Looks at the click handlers of buttons only; a handler bound to a toggle is not found this way,
// though the "buttons" command lists it.
GameObject* ByHandler(const std::string& handler, GameObject* within) {
    std::vector<GameObject*> found;
    EveryObject(
        [&](GameObject* o) {
            for (auto* b : o->GetComponents<Button>())
                if (b->onClick.HasHandler(handler)) found.push_back(o);
        },
        within);
    return Prefer(found);
}

// The point where a tap or drag on the object lands. A RectTransform takes precedence; a sprite
// needs a main camera to be projected. Without either the result is empty and the command has to
// fail.
std::optional<Gfx::Vec2> CentreOf(GameObject* o) {
    if (auto* rt = o->GetComponent<RectTransform>()) return rt->WorldRect().Centre();
    if (auto* s = o->GetComponent<SpriteRenderer>())
        if (Camera* cam = Camera::Main()) return cam->WorldToScreenPoint(s->WorldCentre());
    return std::nullopt;
}

json Point(Gfx::Vec2 p) {
    return json::array({p.x, p.y});
}

// The order is x, y, width, height, not two corners.
json RectJson(const Gfx::Rect& r) {
    return json::array({r.x, r.y, r.w, r.h});
}

json CanvasJson() {
    return Point(Gfx::CanvasTransform::Current().CanvasSize());
}

// An object counts as within itself, and a null `object` is within nothing.
bool IsWithin(GameObject* object, GameObject* ancestor) {
    for (GameObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// The buttons and toggles drawn now, as the painter walks them: active, not faded out, not
// wholly clipped away by a mask.
void ShownSelectables(GameObject* object, std::optional<Gfx::Rect> clip, float alpha,
                      const EventSystem* events, json& out) {
    // Returning here drops the whole subtree, so testing the object's own flag is enough for
    // everything below the starting object.
    if (!object->ActiveSelf() || object->IsDestroying()) return;
    // `alpha` and `clip` are passed by value, so a group or mask affects its own subtree and not
    // its siblings. Two nested groups at 0.5 give 0.25.
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->IsEnabled()) alpha *= group->alpha;
    if (alpha <= 0.001f) return;
    auto* rt = object->GetComponent<RectTransform>();
    Gfx::Rect rect = rt ? rt->WorldRect() : Gfx::Rect{};
    if (rt) {
        std::vector<std::string> handlers;
        bool selectable = false;
        if (auto* button = object->GetComponent<Button>(); button && button->IsEnabled()) {
            selectable = true;
            handlers = button->onClick.HandlerNames();
        }
        if (auto* toggle = object->GetComponent<Toggle>(); toggle && toggle->IsEnabled()) {
            selectable = true;
            for (auto& h : toggle->onValueChanged.HandlerNames()) handlers.push_back(h);
        }
        // No clip yet means no mask above, so the whole rectangle counts as visible.
        Gfx::Rect visible = clip ? clip->Intersect(rect) : rect;
        if (selectable && !visible.IsEmpty()) {
            // Probes the middle of the part that is both unmasked and on the canvas, since the
            // middle of the full rectangle may lie outside. On a canvas 720 wide, a button from x
            // 700 to 800 is probed at x 710. One that lies wholly off the canvas is still listed,
            // but with reachable false.
            Gfx::Vec2 screen = Gfx::CanvasTransform::Current().CanvasSize();
            Gfx::Rect onScreen = visible.Intersect({0, 0, screen.x, screen.y});
            GameObject* hit = onScreen.IsEmpty() || !events ? nullptr : events->Raycast(onScreen.Centre());
            // The hit may be a child such as a label on the button, hence the test for being
            // within the object rather than equal to it.
            out.push_back({{"path", object->Path()},
                           {"handlers", handlers},
                           {"rect", RectJson(rect)},
                           {"visible", RectJson(visible)},
                           {"reachable", hit && IsWithin(hit, object)}});
        }
    }
    // Applied after the object itself was listed: a mask clips its children, not its own button.
    // Nested masks leave only the area they share.
    if (auto* mask = object->GetComponent<RectMask>(); rt && mask && mask->IsEnabled()) {
        clip = clip ? clip->Intersect(rect) : rect;
        if (clip->IsEmpty()) return;
    }
    for (int i = 0; i < object->ChildCount(); ++i)
        ShownSelectables(object->Child(i), clip, alpha, events, out);
}

}  // namespace

// Runs the commands against the host's App and keeps the log lines gathered between two "log"
// commands. The host is held by reference and must outlive this object.
struct DriverCommands::Impl {
    AppHost& host;
    // Guards logLines, which the log sink fills and the "log" command empties.
    std::mutex logMutex;
    std::vector<std::pair<LogLevel, std::string>> logLines;
    int sinkId = 0;

    explicit Impl(AppHost& h) : host(h) {
        // The sink captures `this`, so the object must stay at one address and the sink must be
        // removed before the members go; the destructor's body does that ahead of their
        // destruction.
        sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
            std::lock_guard lock(logMutex);
            // Once 10000 lines are waiting, newer ones are dropped until "log" empties the list.
            if (logLines.size() < 10000) logLines.emplace_back(level, std::string(text));
        });
    }
    ~Impl() { Log::RemoveSink(sinkId); }

    // Finds the object a command is aimed at. "path" wins over "ref", and "ref" over "handler";
    // "within" narrows the last two and is ignored with "path". On nullptr, `error` holds the text
    // for the answer.
    GameObject* Resolve(const json& cmd, std::string& error) {
        if (cmd.contains("path")) {
            GameObject* o = ByPath(cmd["path"].get<std::string>());
            if (!o) error = "no object at " + cmd["path"].get<std::string>();
            return o;
        }
        GameObject* within = nullptr;
        if (cmd.contains("within") && !(within = ByPath(cmd["within"].get<std::string>()))) {
            error = "no object at " + cmd["within"].get<std::string>();
            return nullptr;
        }
        if (cmd.contains("ref"))
            return ByRef(cmd["ref"].get<std::string>(), cmd.value("index", -1), within, error);
        if (cmd.contains("handler")) {
            GameObject* o = ByHandler(cmd["handler"].get<std::string>(), within);
            if (!o) error = "no button bound to " + cmd["handler"].get<std::string>();
            return o;
        }
        error = "no target (path, ref or handler)";
        return nullptr;
    }

    // Stops early once the App has been asked to quit, so fewer than `count` frames may run.
    void Frames(int count, double delta) {
        for (int i = 0; i < count && !host.GetApp()->QuitRequested(); ++i) host.Frame(delta);
    }

    double DefaultDelta(const json& cmd) const { return cmd.value("delta", 1.0 / 60.0); }

    // Commands that need no target are handled first; those after the call to Resolve act on the
    // object it found. A new command without a target belongs before that call, or it is refused
    // for lacking one. For the same reason an unknown command without a target is answered with
    // the target error.
    json Run(const json& cmd) {
        std::string name = cmd.value("cmd", "");
        EventSystem* events = host.Events();
        if (name == "tree") {
            json scenes = json::array();
            for (Scene* s : SceneManager::ScenesInFrameOrder()) {
                json objects = json::array();
                for (GameObject* r : s->RootObjects()) objects.push_back(Describe(r));
                scenes.push_back({{"name", s->Name()}, {"objects", objects}});
            }
            return {{"ok", true}, {"scenes", scenes}};
        }
        // On the real clock the host sets the pace, so a fixed number of frames is offered on the
        // manual clock only.
        if (name == "step") {
            if (host.GetOptions().clock != AppHost::ClockMode::Manual)
                return Fail("step needs --clock manual; use wait");
            int frames = cmd.value("frames", 1);
            if (frames < 0 || frames > 100000) return Fail("frames out of range");
            Frames(frames, DefaultDelta(cmd));
            return {{"ok", true}, {"frame", Time::FrameCount()}, {"time", Time::CurrentTime()}};
        }
        if (name == "wait") {
            double seconds = cmd.value("seconds", 0.0);
            if (seconds < 0 || seconds > 3600) return Fail("seconds out of range");
            if (host.GetOptions().clock == AppHost::ClockMode::Manual) {
                double delta = DefaultDelta(cmd);
                // Rounds up to whole frames, so 0.51 s at 1/60 s (30.6 frames) runs 31. The small
                // subtraction keeps a quotient that lands a hair above a whole number from costing
                // an extra frame: 0.5 s is meant to be 30, not 31.
                Frames(static_cast<int>(std::ceil(seconds / delta - 1e-9)), delta);
            } else {
                // Each frame gets the time measured since the one before, with drawing and
                // sleeping included, so game time keeps up with the clock. The time is tested
                // before the frame, so waiting 0 seconds runs none.
                auto start = std::chrono::steady_clock::now(), last = start;
                while (!host.GetApp()->QuitRequested()) {
                    auto now = std::chrono::steady_clock::now();
                    if (std::chrono::duration<double>(now - start).count() >= seconds) break;
                    host.Frame(std::chrono::duration<double>(now - last).count());
                    last = now;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            return {{"ok", true}, {"frame", Time::FrameCount()}, {"time", Time::CurrentTime()}};
        }
        if (name == "screenshot") {
            auto path = host.ScreenshotPath(cmd.value("path", ""));
            if (path.empty())
                return Fail("screenshot path must be a .png name inside the screenshot directory");
            // Draws again before saving, without running a frame, so the picture does not depend
            // on when the last frame was drawn.
            host.Painter()->DrawFrame();
            if (!host.Painter()->Renderer().SavePng(path)) return Fail("cannot write " + path.string());
            return {{"ok", true}, {"path", path.string()}};
        }
        if (name == "log") {
            // Log nothing while this lock is held: the sink locks the same mutex, which is not
            // recursive.
            std::lock_guard lock(logMutex);
            json lines = json::array();
            for (auto& [level, text] : logLines)
                lines.push_back({{"level", ToString(level)}, {"text", text}});
            // Reading empties the list, so each line is reported once and the room under the limit
            // is free again.
            logLines.clear();
            return {{"ok", true}, {"lines", lines}};
        }
        // A boolean "on" forces the state; leaving it out, or sending another type such as null,
        // removes the override.
        if (name == "network") {
            if (cmd.contains("on") && cmd["on"].is_boolean())
                Device::SetNetworkOverride(cmd["on"].get<bool>());
            else
                Device::SetNetworkOverride(std::nullopt);
            return {{"ok", true}, {"reachable", Device::IsNetworkReachable()}};
        }
        if (name == "key") {
            std::string key = cmd.value("key", "back");
            if (key == "back" || key == "escape") {
                events->BackKey();
            } else if (key == "backspace") {
                events->KeyDown(KeyCode::Backspace);
            } else if (key == "return") {
                events->KeyDown(KeyCode::Return);
            } else {
                return Fail("unknown key " + key);
            }
            return {{"ok", true}};
        }
        // A missing width or height reads as 0, which Resize refuses. The interface lays itself
        // out from the next frame, so run one before asking for rectangles.
        if (name == "resize") {
            if (!host.Resize(cmd.value("width", 0), cmd.value("height", 0)))
                return Fail("cannot resize to that size");
            return {{"ok", true}, {"canvas", CanvasJson()}};
        }
        if (name == "buttons") {
            json buttons = json::array();
            // Each canvas starts unclipped and fully opaque; masks and groups below it narrow that
            // on the way down.
            for (Canvas* c : Canvas::AllInDrawOrder())
                ShownSelectables(c->gameObject(), std::nullopt, 1, host.Events(), buttons);
            return {{"ok", true}, {"canvas", CanvasJson()}, {"buttons", buttons}};
        }
        if (name == "keyboard") {
            // The height a phone's host would report for its on-screen keyboard.
            if (cmd.contains("height")) {
                int height = cmd["height"].get<int>();
                if (height < 0 || height > 10000) return Fail("height out of range");
                TouchScreenKeyboard::ReportHeight(height);
            }
            return {{"ok", true},
                    {"visible", TouchScreenKeyboard::IsVisible()},
                    {"height", TouchScreenKeyboard::ReportedHeight()}};
        }
        if (name == "quit") {
            host.GetApp()->Quit();
            return {{"ok", true}};
        }
        // Starts at an explicit "from" point or at the centre of the target. The start is fixed
        // once, so the pointer's path does not follow an object that moves during the drag.
        if (name == "drag") {
            std::optional<Gfx::Vec2> from;
            if (cmd.contains("from")) {
                from = Gfx::Vec2{cmd["from"][0].get<float>(), cmd["from"][1].get<float>()};
            } else {
                std::string error;
                GameObject* o = Resolve(cmd, error);
                if (!o) return Fail(error);
                from = CentreOf(o);
                if (!from) return Fail("the object has no rectangle");
            }
            Gfx::Vec2 d{cmd.value("dx", 0.0f), cmd.value("dy", 0.0f)};
            // At least one step, which also keeps the division below from dividing by zero.
            int frames = std::clamp(cmd.value("frames", 10), 1, 10000);
            events->PointerDown(*from);
            for (int i = 1; i <= frames; ++i) {
                // The steps are evenly spaced and the last lands on the end point: a dx of 100
                // over 10 frames moves to 10, 20 and so on up to 100. A frame after each move lets
                // the scene react before the next one.
                events->PointerMove(*from + d * (static_cast<float>(i) / frames));
                Frames(1, DefaultDelta(cmd));
            }
            events->PointerUp(*from + d);
            return {{"ok", true}, {"from", Point(*from)}, {"to", Point(*from + d)}};
        }

        std::string error;
        // Lists every match instead of the preferred one. The error text is not used, so a
        // reference that leads nowhere gives an empty list.
        if (name == "find" && cmd.value("all", false) && cmd.contains("ref")) {
            GameObject* within = cmd.contains("within") ? ByPath(cmd["within"].get<std::string>()) : nullptr;
            if (cmd.contains("within") && !within)
                return Fail("no object at " + cmd["within"].get<std::string>());
            json matches = json::array();
            for (const RefMatch& match :
                 AllByRef(cmd["ref"].get<std::string>(), cmd.value("index", -1), within, error))
                matches.push_back({{"path", match.target->Path()},
                                   {"owner", match.owner->Path()},
                                   {"active", match.target->ActiveInHierarchy()}});
            return {{"ok", true}, {"matches", matches}};
        }
        GameObject* o = Resolve(cmd, error);
        if (name == "find") {
            // Not finding the object is a valid answer to "find", whereas the commands below fail
            // on it.
            if (!o) return {{"ok", true}, {"found", false}};
            json answer = {
                {"ok", true}, {"found", true}, {"path", o->Path()}, {"active", o->ActiveInHierarchy()}};
            if (auto* rt = o->GetComponent<RectTransform>()) answer["rect"] = RectJson(rt->WorldRect());
            // A world object (the board, its pawns): where the main camera shows it on the canvas.
            if (auto* t = o->GetComponent<Transform>(); t && Camera::Main()) {
                // Projects the Transform's position, while a tap on a sprite aims at the sprite's
                // centre, so the two points can differ.
                answer["screen"] = Point(Camera::Main()->WorldToScreenPoint(t->Position()));
            }
            return answer;
        }
        if (!o) return Fail(error);
        if (name == "text") {
            // The input field is asked first, because its typed content is wanted rather than that
            // of a label found on or below it.
            if (auto* input = o->GetComponent<InputField>()) return {{"ok", true}, {"text", input->text()}};
            auto* t = o->GetComponent<Text>();
            if (!t) t = o->GetComponentInChildren<Text>(true);
            if (!t) return Fail("no label on " + o->Path());
            return {{"ok", true}, {"text", t->text}};
        }
        if (name == "focused") {
            auto* input = o->GetComponent<InputField>();
            if (!input) return Fail("no input on " + o->Path());
            return {{"ok", true}, {"focused", input->isFocused()}};
        }
        if (name == "active")
            return {{"ok", true}, {"active", o->ActiveInHierarchy()}, {"activeSelf", o->ActiveSelf()}};
        if (name == "interactable") {
            auto* s = o->GetComponent<Selectable>();
            if (!s) return Fail("no selectable on " + o->Path());
            return {{"ok", true}, {"interactable", s->IsInteractable()}};
        }
        // These act through the pointer at the object's centre, as a user would, and not on the
        // object directly. Whatever lies on top there receives the tap.
        if (name == "tap" || name == "toggle" || name == "type") {
            auto centre = CentreOf(o);
            if (!centre) return Fail("the object has no rectangle");
            // Taken before the tap, because the tap itself may change what lies at that point, for
            // instance by closing a panel. "tap" answers ok even when something else was hit;
            // compare "hit" with the object to notice it.
            GameObject* hit = events->Raycast(*centre);
            if (name == "type") {
                auto* input = o->GetComponent<InputField>();
                if (!input) return Fail("no input on " + o->Path());
                events->Tap(*centre);
                // Text goes to the event system and not to this field, so without focus it would
                // not arrive here.
                if (!input->isFocused())
                    return Fail("the input did not take focus (blocked, inactive or not interactable)");
                // Without "clear" the field's present text is left in place before the new text is
                // sent. The answer returns what the field holds afterwards, which may differ from
                // what was sent.
                if (cmd.value("clear", false)) input->SetText("");
                events->TextInput(cmd.value("text", ""));
                return {{"ok", true}, {"text", input->text()}};
            }
            events->Tap(*centre);
            json answer = {{"ok", true}, {"at", Point(*centre)}, {"hit", hit ? hit->Path() : ""}};
            if (name == "toggle") {
                auto* t = o->GetComponent<Toggle>();
                if (!t) return Fail("no toggle on " + o->Path());
                answer["isOn"] = t->isOn();
            }
            return answer;
        }
        if (name == "picture") {
            // Which picture an image shows: its SVG file, or the size and fingerprint of its pixels.
            auto* image = o->GetComponent<Image>();
            if (!image) return Fail("no image on " + o->Path());
            const Sprite& sprite = image->sprite;
            // The digest is always present and stays empty without a pixel picture; width and
            // height appear only with one.
            json answer = {{"ok", true}, {"svg", sprite.svg.generic_string()}, {"digest", ""}};
            if (sprite.picture) {
                answer["width"] = sprite.picture->Width();
                answer["height"] = sprite.picture->Height();
                answer["digest"] = Gfx::PixelDigest(*sprite.picture);
            }
            return answer;
        }
        if (name == "played") {
            auto* p = o->GetComponent<ClipPlayer>();
            if (!p) return Fail("no clip player on " + o->Path());
            return {{"ok", true}, {"played", p->Played()}, {"playing", p->CurrentClip()}};
        }
        if (name == "state") {
            auto* a = o->GetComponent<Animator>();
            if (!a) return Fail("no animator on " + o->Path());
            return {{"ok", true}, {"state", a->CurrentStateName()}};
        }
        // Reached only when a target was found but no command bears this name.
        return Fail("unknown command " + name);
    }
};

DriverCommands::DriverCommands(AppHost& host) : impl(std::make_unique<Impl>(host)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
DriverCommands::~DriverCommands() = default;

// Turns one line of JSON into one line of answer. Text that does not parse is reported without an
// exception; a field of the wrong type, such as "frames" given as a string, throws inside Run and
// becomes a "bad argument" answer. What the command did before the throw is not undone, and
// exceptions other than the JSON library's pass through.
std::string DriverCommands::Handle(const std::string& line) {
    json cmd = json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) return Fail("not a JSON object").dump();
    try {
        // The indent of -1 keeps the answer on a single line. Invalid UTF-8, which a log line or
        // label may contain, is replaced; the default handler would throw instead.
        return impl->Run(cmd).dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const json::exception& e) {
        return Fail(std::string("bad argument: ") + e.what()).dump();
    }
}

}  // namespace Kelmir::Engine
