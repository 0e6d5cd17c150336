// The one instance of a component class in the running scenes, kept in the class's static slot
// (`Instance`): the first to wake claims it; a later one destroys its own object, so only the first
// is ever reachable.
//   void Foo::Awake() {
//       if (!Extensions::ClaimSceneInstance(Instance, this)) return;  // gave way to the live one
//       ...
//   }
//   void Foo::OnDestroy() { Extensions::ReleaseSceneInstance(Instance, this); }
// Thread safety: main thread only.
#pragma once

#include "engine/core/game_object.h"

namespace Kelmir::Extensions {

// Whether a holder that is already being destroyed keeps the slot against a newcomer. The match
// controller of a scene on its way out gives way to the next scene's.
enum class DyingHolder { Keeps, GivesWay };

// Claims `slot` for `self`; false when another instance holds it and `self`'s object was destroyed.
template <class T>
bool ClaimSceneInstance(T*& slot, T* self, DyingHolder dying = DyingHolder::Keeps) {
    const bool heldByAnother =
        slot && slot != self && !(dying == DyingHolder::GivesWay && slot->IsDestroying());
    if (heldByAnother) {
        Engine::Destroy(self->gameObject());
        return false;
    }
    slot = self;
    return true;
}

// The instance in `slot`, or a new one on a root object of its own named `objectName` (its Awake
// claims the slot); null when no object can be made, outside a running app.
template <class T>
T* EnsureSceneInstance(T*& slot, const char* objectName) {
    if (slot) return slot;
    auto* object = Engine::GameObject::Create(objectName);
    if (!object) return nullptr;
    object->AddComponent<T>();
    return slot;
}

// Empties `slot` if `self` holds it (a destroyed newcomer leaves the holder's claim alone).
template <class T>
void ReleaseSceneInstance(T*& slot, const T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace Kelmir::Extensions
