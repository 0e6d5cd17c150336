/*
 * Copies a template in three passes: copyTree builds the new objects and components and records
 * which original each came from, the reference pass redirects links through that map, and then the
 * tree is placed and its components are synced. No component is synced here before its references
 * are wired.
 */
#include "engine/core/instantiate.h"

#include <functional>
#include <unordered_map>

#include "engine/core/activation_batch.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Engine {

GameObject* InstantiateObject(const GameObject& templ, GameObject* parent) {
    std::unordered_map<const Object*, Object*> copies;
    std::vector<Component*> copiedComponents;

    std::function<std::unique_ptr<GameObject>(const GameObject&)> copyTree = [&](const GameObject& source) {
        std::unique_ptr<GameObject> copy(new GameObject(source.name));
        copy->activeSelf = source.activeSelf;
        copies[&source] = copy.get();
        for (auto& c : source.components) {
            auto clone = c->CloneComponent();
            // A component that cannot be cloned is left out, and references to it keep pointing at
            // the original, since it has no entry in copies.
            if (!clone) {
                Log::Error("Instantiate: " + std::string(c->TypeName()) + " on \"" + source.Path() +
                           "\" cannot be copied (declare it with ENGINE_REFS and keep it copyable)");
                continue;
            }
            // Set by hand instead of through Attach, which would sync the component too early.
            clone->owner = copy.get();
            copies[c.get()] = clone.get();
            copiedComponents.push_back(clone.get());
            copy->components.push_back(std::move(clone));
        }
        for (auto& child : source.children) copy->AdoptChild(copyTree(*child));
        return copy;
    };

    ActivationBatch batch;
    auto root = copyTree(templ);
    GameObject* raw = root.get();

    // References into the template now point at the copy; the rest stay as they are.
    for (auto* c : copiedComponents) {
        c->VisitRefs([&](const RefField& f) {
            auto it = copies.find(f.ref->Target());
            if (it != copies.end()) f.ref->Retarget(it->second);
        });
    }

    // On failure the whole copy has been freed, so copiedComponents must not be touched.
    if (!GameObject::Place(std::move(root), parent)) return nullptr;
    for (auto* c : copiedComponents) c->SyncLifecycle();
    return raw;
}

}  // namespace Kelmir::Engine
