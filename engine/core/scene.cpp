/*
 * Holds a scene's root objects in order and owns them through unique_ptr. Creating an object
 * adopts it as a root at once, and callers get plain pointers that own nothing. Adopting and
 * releasing are the two halves of moving a tree between owners.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (auto& r : roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::CreateObject(std::string objectName) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(objectName)));
    GameObject* raw = object.get();
    AdoptRoot(std::move(object));
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    auto first = path.substr(0, slash);
    for (auto& r : roots) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // Root names may repeat: for "A/B", a root A without B does not end the search and the
        // next A is tried.
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root, int index) {
    root->parent = nullptr;
    root->SetSceneRecursive(this);
    // An index outside 0..size appends.
    if (index < 0 || index > static_cast<int>(roots.size())) {
        roots.push_back(std::move(root));
    } else {
        roots.insert(roots.begin() + index, std::move(root));
    }
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
    auto it = std::find_if(roots.begin(), roots.end(), [root](auto& p) { return p.get() == root; });
    if (it == roots.end()) return nullptr;
    auto owned = std::move(*it);
    // The moved-from slot holds null and must go, since the loops here dereference each root.
    roots.erase(it);
    return owned;
}

}  // namespace Kelmir::Engine
