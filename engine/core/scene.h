// Scene: one loaded tree of root objects, built by code from a registered builder.
// Ownership: the SceneManager owns scenes; a scene owns its root objects.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kelmir::Engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    std::vector<GameObject*> RootObjects() const;
    int RootCount() const { return static_cast<int>(roots.size()); }
    // A new active root object of this scene.
    GameObject* CreateObject(std::string objectName);
    // A root object by name, or a descendant by path "Root/Child".
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class App;

    void AdoptRoot(std::unique_ptr<GameObject> root, int index = -1);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);

    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
};

}  // namespace Kelmir::Engine
