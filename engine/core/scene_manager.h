// SceneManager: scenes by name. A registry maps each name to the code that builds it; loads and
// unloads are queued and carried out at the end of the frame, in the order they were asked for.
//   Single    unloads every loaded scene (objects kept with DontDestroyOnLoad survive), then
//             builds the new one and makes it the active scene
//   Additive  builds the new scene beside the others; the active scene stays
// When a scene is built and its objects awake, onSceneLoaded runs with (scene, mode).
// Ownership: the App owns the one SceneManager; its operations are static and log an error when
// no App exists. Thread safety: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace Kelmir::Engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registrations are process-wide and outlive any App; registering a name again replaces it.
    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsSceneRegistered(const std::string& name);

    // Queued to the end of the frame; false (logged) when the name is not registered.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Queued to the end of the frame; false (logged) when no such scene is loaded or loading.
    static bool UnloadScene(const std::string& name);

    static Scene* GetActiveScene();
    // New root objects go to the active scene. False when the scene is not loaded.
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes in load order (the surviving scene, once used, is not among them).
    static std::vector<Scene*> LoadedScenes();
    // Every scene whose objects take part in frames: the surviving scene (once used) first, then
    // the loaded ones in load order. Drawing and hit-testing walk these.
    static std::vector<Scene*> ScenesInFrameOrder();
    static bool HasPendingChanges();

    // Keeps a root object (and its children) alive through Single loads.
    static void DontDestroyOnLoad(GameObject* object);

    inline static Event<Scene&, LoadSceneMode> onSceneLoaded;
    inline static Event<Scene&> onSceneUnloaded;

    // Name of the scene that holds the surviving objects.
    static constexpr const char* SurvivingSceneName = "DontDestroyOnLoad";
    // Name of the empty scene an App starts with.
    static constexpr const char* StartSceneName = "Untitled";

    // The running App's manager, or nullptr.
    static SceneManager* Current();

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

private:
    friend class App;
    friend class GameObject;

    struct Request {
        std::string name;
        bool load;
        LoadSceneMode mode;
    };

    // Every scene whose objects take part in the frame: the surviving scene first, then the
    // loaded ones in load order.
    std::vector<Scene*> FrameScenes() const;
    // Carries out the queued loads and unloads; called by the App at the end of a frame.
    void ProcessRequests();
    void DestroyScene(Scene* scene);
    void DestroyAll();
    Scene* SceneForNewRoot();

    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> surviving;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::vector<Request> requests;
};

void DontDestroyOnLoad(GameObject* object);

}  // namespace Kelmir::Engine
