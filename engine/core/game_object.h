// GameObject: a named node of a scene tree with an active flag, ordered children and components.
// Ownership: a scene owns its root objects, an object owns its children and its components;
// everything else holds raw pointers only for the moment or Ref<> for longer. Objects are freed
// only at the end of a frame (Destroy) or when their scene goes away.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace Kelmir::Engine {

class Scene;

class GameObject final : public Object {
public:
    // A new active object under `parent`, or a root of the active scene (while a scene builder
    // runs: of the scene being built) when `parent` is null.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    std::string name;

    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    bool IsDestroying() const { return destroying; }

    GameObject* Parent() const { return parent; }
    std::vector<GameObject*> Children() const;
    int ChildCount() const { return static_cast<int>(children.size()); }
    GameObject* Child(int index) const;
    // Moves this object under `newParent` (last child), or to the roots of its scene when null.
    // Refused (logged) when `newParent` is this object or one of its descendants.
    void SetParent(GameObject* newParent);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // The descendant at a child path "A/B" (names of children, inactive ones included).
    GameObject* Find(std::string_view path) const;
    // "Root/Child/Grandchild", for logs and the automation driver.
    std::string Path() const;
    Kelmir::Engine::Scene* Scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must be a Component");
        auto* raw = new T(std::forward<Args>(args)...);
        Attach(std::unique_ptr<Component>(raw));
        return raw;
    }
    std::vector<Component*> Components() const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors; inactive objects only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (!includeInactive && !o->ActiveInHierarchy()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

private:
    friend class Scene;
    friend class SceneManager;
    friend class App;
    friend class Component;
    friend void Destroy(GameObject*);
    friend GameObject* InstantiateObject(const GameObject&, GameObject*);
    // Frees everything Destroy queued during the frame; the App calls it once per frame.
    static void FlushDestroys();

    explicit GameObject(std::string name) : name(std::move(name)) {}

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children) child->CollectInChildren(out, includeInactive);
    }

    Component* Attach(std::unique_ptr<Component> component);
    // Puts a new object under `parent`, or at the roots of the scene new objects go to. False
    // (and the object is freed) when no App is running.
    static bool Place(std::unique_ptr<GameObject> object, GameObject* parent);
    // Takes this object out of its parent or scene; the caller owns it then.
    std::unique_ptr<GameObject> Detach();
    void AdoptChild(std::unique_ptr<GameObject> child);
    void SetSceneRecursive(Kelmir::Engine::Scene* s);
    // Syncs every component of this subtree (pre-order) after an activation change.
    void SyncSubtree();
    void MarkDestroying();
    void RunDestroyHooks();
    void AppendComponentsInOrder(std::vector<Component*>& out) const;
    void RemoveComponent(Component* component);

    bool activeSelf = true;
    bool destroying = false;
    GameObject* parent = nullptr;
    Kelmir::Engine::Scene* scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
};

// Destroys the object (with its children) or the component at the end of the current frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
template <class T>
void Destroy(const Ref<T>& ref) {
    Destroy(ref.get());
}

template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner ? owner->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace Kelmir::Engine
