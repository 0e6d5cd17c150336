// Instantiate: copies a template object with its children and components. Every declared
// reference (ENGINE_REFS) in the copy that pointed inside the template now points at the matching
// part of the copy; references to anything outside the template are kept as they are.
// The copy keeps the template's names and active flags; its components wake (Awake, OnEnable)
// only after the whole copy is wired, and only where the copy is active.
// Thread safety: main thread only.
#pragma once

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

// The copy of `templ`, placed last under `parent` (a root of the active scene when null).
GameObject* InstantiateObject(const GameObject& templ, GameObject* parent = nullptr);

inline GameObject* Instantiate(const GameObject& templ, GameObject* parent = nullptr) {
    return InstantiateObject(templ, parent);
}

// Copies the object that holds `templ` and returns the copy's matching component.
template <class T>
T* Instantiate(const T& templ, GameObject* parent = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    GameObject* source = templ.gameObject();
    if (!source) return nullptr;
    auto sourceComponents = source->Components();
    GameObject* copy = InstantiateObject(*source, parent);
    if (!copy) return nullptr;
    auto copyComponents = copy->Components();
    for (size_t i = 0; i < sourceComponents.size() && i < copyComponents.size(); ++i)
        if (sourceComponents[i] == &templ) return dynamic_cast<T*>(copyComponents[i]);
    return nullptr;
}

}  // namespace Kelmir::Engine
