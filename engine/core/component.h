// Component: the base of every behaviour attached to a GameObject, and the one place where the
// engine's lifecycle order is written down.
//
// Per object (only the engine calls these hooks; each has an empty default):
//   Awake        once, the first time the object is active in the hierarchy (even when the
//                component itself is disabled)
//   OnEnable     each time the component becomes enabled on an object active in the hierarchy
//   Start        once, at the start of the first frame after its first OnEnable
//   OnDisable    each time it stops being enabled-and-active; its routines stop with it
//   OnDestroy    once, at the end of the frame in which Destroy was called, if Awake ran
// Objects built by a scene builder or copied by Instantiate are wired up first; their Awake and
// OnEnable run once the whole tree is built, in the order the components were added.
//
// Per frame (App::RunFrame):
//   main-thread queue → Start (components enabled since last frame) → FixedUpdate (0..n fixed
//   steps) → Update → routines → LateUpdate → draw → end of frame (WaitForEndOfFrame routines)
//   → deferred destroys → pending scene loads and unloads (then onSceneLoaded listeners)
// Within a phase objects run in hierarchy order (scenes in load order, roots in order, depth
// first, components in the order they were added). Objects created or re-parented during a
// phase join in the next phase. An exception escaping a hook is logged and the frame goes on.
//
// Ownership: a GameObject owns its components. Thread safety: main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Kelmir::Engine {

class GameObject;

// One declared reference field, as the template copier and the automation driver see it.
// `index` is -1 for a single Ref<> and the position inside a list field otherwise.
struct RefField {
    std::string_view field;
    int index;
    RefBase* ref;
};
using RefVisitor = std::function<void(const RefField&)>;

class Component : public Object {
public:
    Component() = default;
    // Copies the value fields of a template; the copy is not attached and has no lifecycle yet.
    Component(const Component& other) : Object(other), enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return owner; }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy (between OnEnable and OnDisable).
    bool IsActiveAndEnabled() const { return live; }
    bool IsDestroying() const { return destroying; }

    // The type's name as declared with ENGINE_REFS ("LoginPage"); the C++ class name otherwise.
    virtual std::string_view TypeName() const;
    // A copy for Instantiate (ENGINE_REFS provides it); nullptr when the type cannot be copied.
    virtual std::unique_ptr<Component> CloneComponent() const;
    // Visits the reference fields declared with ENGINE_REFS.
    virtual void VisitRefs(const RefVisitor&) {}
    // The declared reference field `field` (list fields: element `index`), or nullptr.
    RefBase* FindRef(std::string_view field, int index = -1);

    // Runs `routine` now up to its first wait; refused (logged, empty handle) unless the
    // component is active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Shortcuts to the owning object's lookups (defined in game_object.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // The engine's per-frame entry points: each checks the component's state, then calls the
    // hook with exceptions caught and logged.
    bool NeedsStart() const { return live && !started; }
    void DispatchStart();
    void DispatchFixedUpdate();
    void DispatchUpdate();
    void DispatchLateUpdate();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class ActivationBatch;
    friend void Destroy(Component*);
    friend GameObject* InstantiateObject(const GameObject&, GameObject*);
    enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy };
    void Call(Hook hook);
    // Brings Awake/OnEnable/OnDisable in line with the current enabled and active state.
    void SyncLifecycle();
    void SyncNow();
    // First half of destruction: OnDisable and OnDestroy. The owner frees the memory afterwards.
    void RunDestroyHooks();

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool live = false;
    bool started = false;
    bool destroying = false;
    bool destroyHooksRan = false;
    bool syncQueued = false;
    bool destroyQueued = false;
};

namespace Detail {

template <class T>
std::unique_ptr<Component> CloneAs(const T& self) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(self);
    } else {
        return nullptr;
    }
}

// Splits "a, b, c" (the stringified field list) into names.
std::vector<std::string_view> SplitFieldNames(std::string_view names);

inline void VisitField(const RefVisitor& visit, std::string_view name, RefBase& ref) {
    visit(RefField{name, -1, &ref});
}
template <class T>
void VisitField(const RefVisitor& visit, std::string_view name, std::vector<Ref<T>>& refs) {
    for (size_t i = 0; i < refs.size(); ++i) visit(RefField{name, static_cast<int>(i), &refs[i]});
}
template <class T, size_t N>
void VisitField(const RefVisitor& visit, std::string_view name, std::array<Ref<T>, N>& refs) {
    for (size_t i = 0; i < N; ++i) visit(RefField{name, static_cast<int>(i), &refs[i]});
}

template <class... Fields>
void VisitNamedRefs(const RefVisitor& visit, std::string_view names, Fields&... fields) {
    if constexpr (sizeof...(Fields) > 0) {
        auto list = SplitFieldNames(names);
        size_t i = 0;
        (VisitField(visit, list[i++], fields), ...);
    }
}

}  // namespace Detail

}  // namespace Kelmir::Engine

// Declares a component type: its name for the automation driver, a copy for Instantiate, and
// the fields that reference objects or components (Ref<>, std::vector<Ref<>>, std::array<Ref<>>),
// which the template copier remaps. Put it first in the class body; access after it is private.
//   class UIGameTileItem : public Component {
//       ENGINE_REFS(UIGameTileItem, titleTxt, onlinePlayersTxt)
//   public:
//       Ref<Text> titleTxt; Ref<Text> onlinePlayersTxt;
//   };
#define ENGINE_REFS(Type, ...)                                                                    \
public:                                                                                           \
    static constexpr std::string_view StaticTypeName() {                                          \
        return #Type;                                                                             \
    }                                                                                             \
    std::string_view TypeName() const override {                                                  \
        return #Type;                                                                             \
    }                                                                                             \
    std::unique_ptr<::Kelmir::Engine::Component> CloneComponent() const override {                \
        return ::Kelmir::Engine::Detail::CloneAs<Type>(*this);                                    \
    }                                                                                             \
    void VisitRefs(const ::Kelmir::Engine::RefVisitor& visit) override {                          \
        ::Kelmir::Engine::Detail::VisitNamedRefs(visit, #__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__); \
    }                                                                                             \
                                                                                                  \
private:

// The same for a component that extends another declared component: the base's fields are
// visited first.
#define ENGINE_REFS_EXTENDS(Type, Base, ...)                                                      \
public:                                                                                           \
    static constexpr std::string_view StaticTypeName() {                                          \
        return #Type;                                                                             \
    }                                                                                             \
    std::string_view TypeName() const override {                                                  \
        return #Type;                                                                             \
    }                                                                                             \
    std::unique_ptr<::Kelmir::Engine::Component> CloneComponent() const override {                \
        return ::Kelmir::Engine::Detail::CloneAs<Type>(*this);                                    \
    }                                                                                             \
    void VisitRefs(const ::Kelmir::Engine::RefVisitor& visit) override {                          \
        Base::VisitRefs(visit);                                                                   \
        ::Kelmir::Engine::Detail::VisitNamedRefs(visit, #__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__); \
    }                                                                                             \
                                                                                                  \
private:

#include "engine/core/game_object.h"
