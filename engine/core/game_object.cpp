/*
 * Keeps the object tree and carries out destruction in two steps. Ownership moves as unique_ptr:
 * Place, AdoptChild and the scene's AdoptRoot take a node in, Detach takes it out, and AdoptChild
 * passes the scene down to the whole subtree. When activation changes, SyncSubtree lets each
 * component bring its lifecycle up to date. Destroy only marks and queues; FlushDestroys later
 * runs the hooks and frees the memory, using alive tokens to skip what is already gone.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Engine {
namespace {

// Either object or component is set and the other stays null. Neither may be dereferenced once
// alive has expired.
struct PendingDestroy {
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::weak_ptr<void> alive;
};

std::vector<PendingDestroy>& Pending() {
    static std::vector<PendingDestroy> pending;
    return pending;
}

}  // namespace

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    // Taken before the move, which leaves the unique_ptr empty.
    GameObject* raw = object.get();
    return Place(std::move(object), parent) ? raw : nullptr;
}

bool GameObject::Place(std::unique_ptr<GameObject> object, GameObject* parent) {
    if (parent) {
        parent->AdoptChild(std::move(object));
        return true;
    }
    auto* manager = SceneManager::Current();
    Kelmir::Engine::Scene* scene = manager ? manager->SceneForNewRoot() : nullptr;
    if (!scene) {
        Log::Error("New object \"" + object->name + "\": no App is running, so there is no scene to hold it");
        return false;
    }
    scene->AdoptRoot(std::move(object));
    return true;
}

GameObject::~GameObject() {
    // Components go before children so that none outlives the object it may point at.
    while (!components.empty()) components.pop_back();
    while (!children.empty()) children.pop_back();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->activeSelf) return false;
    return true;
}

// Only a change of the effective state matters: under an inactive parent, switching this object on
// leaves ActiveInHierarchy false before and after, so nothing is synced.
void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    const bool before = ActiveInHierarchy();
    activeSelf = active;
    if (before != ActiveInHierarchy()) SyncSubtree();
}

void GameObject::SyncSubtree() {
    // Snapshots: hooks may add components or children, which then sync themselves.
    for (auto* c : Components()) c->SyncLifecycle();
    for (auto* child : Children()) child->SyncSubtree();
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children.size());
    for (auto& c : children) out.push_back(c.get());
    return out;
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    out.reserve(components.size());
    for (auto& c : components) out.push_back(c.get());
    return out;
}

Kelmir::Engine::Scene* GameObject::Scene() const {
    return scene;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent) return;
    // Walking up from newParent meets this object if the move would close a loop, which would
    // leave the subtree owning itself.
    for (GameObject* o = newParent; o; o = o->parent) {
        if (o == this) {
            Log::Error("SetParent: \"" + Path() + "\" cannot be moved under itself or its own child");
            return;
        }
    }
    // The active state must be read while the old parent is still linked.
    const bool before = ActiveInHierarchy();
    auto* home = scene;
    auto self = Detach();
    if (!self) return;
    if (newParent) {
        newParent->AdoptChild(std::move(self));
    } else if (home) {
        home->AdoptRoot(std::move(self));
    }
    if (before != ActiveInHierarchy()) SyncSubtree();
}

int GameObject::SiblingIndex() const {
    if (parent) {
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this) return static_cast<int>(i);
    } else if (scene) {
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (scene->roots[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent && !scene) return;
    auto& list = parent ? parent->children : scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = std::move(*it);
    list.erase(it);
    // The index counts positions after the object has been taken out: moving A to 2 in [A, B, C]
    // leaves [B, C] and inserts at its end. SetAsLastSibling relies on the clamp.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

// Follows the path one name at a time, taking the first child with that name and never going back
// to try a later one with the same name. Empty parts are skipped, so "A//B" equals "A/B" and "/"
// gives this object itself.
GameObject* GameObject::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const GameObject* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : current->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const GameObject* o = parent; o; o = o->parent) path = o->name + "/" + path;
    return path;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list are set before the sync, so hooks that run in it can already find this object
    // and its other components.
    raw->owner = this;
    components.push_back(std::move(component));
    raw->SyncLifecycle();
    return raw;
}

// The returned pointer is the only owner, and dropping it frees the subtree. It is null when the
// object has neither parent nor scene.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::unique_ptr<GameObject> self;
    if (parent) {
        auto& list = parent->children;
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
        parent = nullptr;
    } else if (scene) {
        self = scene->ReleaseRoot(this);
    }
    return self;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    child->parent = this;
    // The child takes on this object's scene, even a null one while a copy is still being built.
    child->SetSceneRecursive(scene);
    children.push_back(std::move(child));
}

void GameObject::SetSceneRecursive(Kelmir::Engine::Scene* s) {
    scene = s;
    for (auto& c : children) c->SetSceneRecursive(s);
}

void GameObject::MarkDestroying() {
    destroying = true;
    for (auto& c : children) c->MarkDestroying();
}

// Pre-order, skipping an inactive object with everything below it. Ancestors are not checked here.
void GameObject::AppendComponentsInOrder(std::vector<Component*>& out) const {
    if (!activeSelf) return;
    for (auto& c : components) out.push_back(c.get());
    for (auto& child : children) child->AppendComponentsInOrder(out);
}

void GameObject::RunDestroyHooks() {
    MarkDestroying();
    std::vector<Component*> all;
    // Every component of the subtree, inactive parts included.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components) all.push_back(c.get());
        // Pushed in reverse so the first child is popped first, which keeps parents before
        // children and siblings in order.
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(it->get());
    }
    // The whole subtree is disabled before any OnDestroy runs.
    for (auto* c : all) {
        c->destroying = true;
        if (c->live) {
            // Cleared before the hook, so code called from OnDisable already sees the component as
            // not live.
            c->live = false;
            c->Call(Component::Hook::OnDisable);
        }
        RoutineScheduler::StopAllOf(c);
    }
    for (auto* c : all) c->RunDestroyHooks();
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components.begin(), components.end(),
                           [component](auto& p) { return p.get() == component; });
    if (it == components.end()) return;
    // Taken out of the list before it is freed, so its destructor does not run while the list
    // still holds it.
    auto owned = std::move(*it);
    components.erase(it);
    owned.reset();
}

void Destroy(GameObject* object) {
    if (!object) return;
    if (object->destroying) {
        Log::Error("Destroy: \"" + object->Path() + "\" is already being destroyed");
        return;
    }
    // Marks the subtree at once, so a later Destroy of a child in the same frame is refused; the
    // child goes with this object.
    object->MarkDestroying();
    Pending().push_back({object, nullptr, object->AliveToken()});
}

void Destroy(Component* component) {
    if (!component) return;
    if (component->destroyQueued || component->destroying) {
        Log::Error("Destroy: " + std::string(component->TypeName()) + " is already being destroyed");
        return;
    }
    component->destroyQueued = true;
    Pending().push_back({nullptr, component, component->AliveToken()});
}

void GameObject::FlushDestroys() {
    // Hooks run here may destroy more; those go in the next round.
    for (int round = 0; round < 64 && !Pending().empty(); ++round) {
        // Hooks may push into Pending, so the batch is moved out first; growing the vector being
        // walked would invalidate the loop.
        auto batch = std::move(Pending());
        Pending().clear();
        for (auto& entry : batch) {
            // An earlier entry may have freed this one, for example when an object and then one of
            // its components were queued.
            if (entry.alive.expired()) continue;
            if (entry.object) {
                entry.object->RunDestroyHooks();
                // The hooks may have freed it too, so the token is checked again before the
                // pointer is used.
                if (!entry.alive.expired()) {
                    auto owned = entry.object->Detach();
                    owned.reset();
                }
            } else {
                Component* c = entry.component;
                c->RunDestroyHooks();
                if (!entry.alive.expired() && c->owner) c->owner->RemoveComponent(c);
            }
        }
    }
    if (!Pending().empty()) {
        Log::Error(
            "Destroy: objects kept destroying others for 64 rounds; the rest waits for the next frame");
    }
}

void DontDestroyOnLoad(GameObject* object) {
    SceneManager::DontDestroyOnLoad(object);
}

}  // namespace Kelmir::Engine
