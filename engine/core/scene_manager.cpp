/*
 * Keeps the list of loaded scenes plus one extra scene for surviving objects, and turns queued
 * requests into scene changes. LoadScene and UnloadScene check the name and queue a request;
 * ProcessRequests later destroys scenes, runs builders and raises the events. While a builder
 * runs, `building` redirects new root objects into its scene; otherwise they go to the active one.
 * The static calls reach all this through the running App, so they need one to exist, but the
 * builder registry does not.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/activation_batch.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Engine {
namespace {

std::map<std::string, SceneManager::Builder>& Registry() {
    // A function-local static is built on first use, so registering from another file's static
    // initialiser works in any order.
    static std::map<std::string, SceneManager::Builder> registry;
    return registry;
}

SceneManager* Manager(const char* operation) {
    auto* m = SceneManager::Current();
    if (!m) Log::Error(std::string("SceneManager::") + operation + ": no App is running");
    return m;
}

}  // namespace

SceneManager* SceneManager::Current() {
    auto* app = App::Instance();
    return app ? app->scenes.get() : nullptr;
}

SceneManager::SceneManager() {
    scenes.push_back(std::make_unique<Scene>(StartSceneName));
    active = scenes.back().get();
}

SceneManager::~SceneManager() {
    DestroyAll();
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    Registry()[name] = std::move(builder);
}

bool SceneManager::IsSceneRegistered(const std::string& name) {
    return Registry().count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto* m = Manager("LoadScene");
    if (!m) return false;
    if (!IsSceneRegistered(name)) {
        Log::Error("SceneManager::LoadScene: no scene is registered as \"" + name + "\"");
        return false;
    }
    m->requests.push_back({name, true, mode});
    return true;
}

bool SceneManager::UnloadScene(const std::string& name) {
    auto* m = Manager("UnloadScene");
    if (!m) return false;
    bool known = m->GetSceneByName(name) != nullptr;
    // A load still in the queue counts too, so a scene can be loaded and unloaded again within one
    // frame; the queue order keeps the pair right.
    for (auto& r : m->requests)
        if (r.load && r.name == name) known = true;
    if (!known) {
        Log::Error("SceneManager::UnloadScene: \"" + name + "\" is not loaded");
        return false;
    }
    m->requests.push_back({name, false, LoadSceneMode::Additive});
    return true;
}

Scene* SceneManager::GetActiveScene() {
    auto* m = Current();
    return m ? m->active : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto* m = Manager("SetActiveScene");
    if (!m || !scene) return false;
    for (auto& s : m->scenes)
        if (s.get() == scene) {
            m->active = scene;
            return true;
        }
    Log::Error("SceneManager::SetActiveScene: that scene is not loaded");
    return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    auto* m = Current();
    if (!m) return nullptr;
    for (auto& s : m->scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    if (auto* m = Current())
        for (auto& s : m->scenes) out.push_back(s.get());
    return out;
}

bool SceneManager::HasPendingChanges() {
    auto* m = Current();
    return m && !m->requests.empty();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    auto* m = Manager("DontDestroyOnLoad");
    if (!m || !object) return;
    if (object->Parent()) {
        Log::Error("DontDestroyOnLoad: \"" + object->Path() +
                   "\" is not a root object; only root objects can survive loads");
        return;
    }
    // The surviving scene is made on first use, and an object already in it is left alone.
    if (!m->surviving) m->surviving = std::make_unique<Scene>(SurvivingSceneName);
    if (object->Scene() == m->surviving.get()) return;
    auto owned = object->Detach();
    if (owned) m->surviving->AdoptRoot(std::move(owned));
}

std::vector<Scene*> SceneManager::ScenesInFrameOrder() {
    auto* m = Current();
    return m ? m->FrameScenes() : std::vector<Scene*>{};
}

std::vector<Scene*> SceneManager::FrameScenes() const {
    std::vector<Scene*> out;
    if (surviving) out.push_back(surviving.get());
    for (auto& s : scenes) out.push_back(s.get());
    return out;
}

Scene* SceneManager::SceneForNewRoot() {
    // The scene being built comes first: during an Additive load the active scene is a different
    // one, and the builder's objects would otherwise land there.
    if (building) return building;
    if (active) return active;
    if (!scenes.empty()) return scenes.front().get();
    // Every scene was unloaded: new objects still need a home.
    scenes.push_back(std::make_unique<Scene>(StartSceneName));
    active = scenes.back().get();
    return active;
}

void SceneManager::DestroyScene(Scene* scene) {
    // RootObjects returns a copy of the list, so a hook that adds or removes roots does not
    // disturb this loop's iteration.
    for (auto* root : scene->RootObjects()) root->RunDestroyHooks();
    // Hooks may have added roots; everything left goes with the scene.
    scene->roots.clear();
}

void SceneManager::DestroyAll() {
    for (auto& s : scenes) DestroyScene(s.get());
    if (surviving) DestroyScene(surviving.get());
    scenes.clear();
    surviving.reset();
    active = nullptr;
}

void SceneManager::ProcessRequests() {
    // Loads asked for by the hooks run here wait for the next frame.
    auto batch = std::move(requests);
    // A moved-from vector has no guaranteed content, so it is cleared before hooks queue new
    // requests into it.
    requests.clear();
    for (auto& r : batch) {
        if (!r.load) {
            auto it =
                std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s->Name() == r.name; });
            // An earlier request of the batch may have removed the scene already: Single load of
            // B, then unload of A, finds no A here.
            if (it == scenes.end()) continue;
            // The scene leaves the list before its hooks run, so lookups by name no longer return
            // it, but it stays alive until onSceneUnloaded has been told.
            std::unique_ptr<Scene> scene = std::move(*it);
            scenes.erase(it);
            if (active == scene.get()) active = scenes.empty() ? nullptr : scenes.front().get();
            DestroyScene(scene.get());
            onSceneUnloaded.Invoke(*scene);
            continue;
        }
        auto found = Registry().find(r.name);
        if (found == Registry().end()) continue;
        // A copy, so a builder that registers its own name again does not replace the function
        // while it is running.
        auto builder = found->second;
        if (r.mode == LoadSceneMode::Single) {
            // The list is emptied first, so hooks of the old scenes see none loaded. The surviving
            // scene is held apart and is not touched.
            auto old = std::move(scenes);
            scenes.clear();
            active = nullptr;
            for (auto& s : old) {
                DestroyScene(s.get());
                onSceneUnloaded.Invoke(*s);
            }
        }
        scenes.push_back(std::make_unique<Scene>(r.name));
        Scene* scene = scenes.back().get();
        // An Additive load also becomes active when no scene is, for example after everything was
        // unloaded.
        if (r.mode == LoadSceneMode::Single || !active) active = scene;
        {
            ActivationBatch batchScope;
            building = scene;
            // A builder that throws does not undo the load: the scene stays in the list with
            // whatever was built, and onSceneLoaded still runs for it. The catch also makes sure
            // `building` is cleared.
            try {
                builder(*scene);
            } catch (const std::exception& e) {
                Log::Error("Building scene \"" + r.name + "\" raised: " + e.what());
            } catch (...) {
                Log::Error("Building scene \"" + r.name + "\" raised an exception");
            }
            building = nullptr;
        }
        onSceneLoaded.Invoke(*scene, r.mode);
    }
}

}  // namespace Kelmir::Engine
