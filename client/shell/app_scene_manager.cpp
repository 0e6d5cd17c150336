// Scene flow between sign-in, lobby and match.
#include "client/shell/app_scene_manager.h"

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::SceneManagement {

using Engine::LoadSceneMode;
using Engine::Log;
using Engine::SceneManager;

// A duplicate leaves before it can be made persistent. Only an object without a parent is marked
// to survive scene loads; under a parent, its lifetime is that of the parent.
void AppSceneManager::Awake() {
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    if (!gameObject()->Parent()) Engine::DontDestroyOnLoad(gameObject());
}

void AppSceneManager::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

// Only root objects are switched; children keep their own active flags, so whatever was hidden
// inside the scene is still hidden when the roots come back.
void AppSceneManager::SetRootObjectsActive(const char* sceneName, bool active) {
    auto* scene = SceneManager::GetSceneByName(sceneName);
    if (!scene) return;
    for (auto* root : scene->RootObjects()) root->SetActive(active);
}

void AppSceneManager::LoadAuthUIScene() {
    // A single load replaces every scene, so no load handler of ours may be left waiting.
    SceneManager::onSceneLoaded.RemoveListener(mainHandler);
    // The ids are zeroed below once their listeners are removed, so that a stale id is never used
    // for a later removal.
    SceneManager::onSceneLoaded.RemoveListener(ludoHandler);
    mainHandler = ludoHandler = 0;
    SceneManager::LoadScene(AuthScene, LoadSceneMode::Single);
}

void AppSceneManager::LoadMainUIScene() {
    // Only the latest id is remembered. Removing the earlier listener first keeps a repeated call
    // from leaving behind one that could no longer be removed.
    SceneManager::onSceneLoaded.RemoveListener(mainHandler);
    mainHandler = SceneManager::onSceneLoaded.AddListener(&AppSceneManager::OnMainSceneLoaded);
    SceneManager::LoadScene(MainScene, LoadSceneMode::Additive);
}

// Finishes the move to the lobby: makes it active, drops its own listener, then retires the
// sign-in scene if that is still loaded.
void AppSceneManager::OnMainSceneLoaded(Engine::Scene&, LoadSceneMode) {
    if (auto* main = SceneManager::GetSceneByName(MainScene)) SceneManager::SetActiveScene(main);
    SceneManager::onSceneLoaded.RemoveListener(mainHandler);
    mainHandler = 0;
    if (SceneManager::GetSceneByName(AuthScene)) {
        // The unload is carried out only at the end of the frame, so the sign-in objects are
        // switched off now to keep them from showing over the lobby.
        SetRootObjectsActive(AuthScene, false);
        SceneManager::UnloadScene(AuthScene);
    }
}

void AppSceneManager::LoadLudoGamePlayScene() {
    SetRootObjectsActive(MainScene, false);
    // Same rule as for the lobby: at most one listener waits, and it removes itself when it has
    // run.
    SceneManager::onSceneLoaded.RemoveListener(ludoHandler);
    ludoHandler = SceneManager::onSceneLoaded.AddListener(&AppSceneManager::OnLudoSceneLoaded);
    SceneManager::LoadScene(LudoGameScene, LoadSceneMode::Additive);
}

void AppSceneManager::OnLudoSceneLoaded(Engine::Scene&, LoadSceneMode) {
    if (auto* ludo = SceneManager::GetSceneByName(LudoGameScene)) SceneManager::SetActiveScene(ludo);
    SceneManager::onSceneLoaded.RemoveListener(ludoHandler);
    ludoHandler = 0;
}

void AppSceneManager::UnloadLudoGamePlayScene(bool showHome) {
    SceneManager::UnloadScene(LudoGameScene);
    // The lobby objects are active again before the controller is asked to change pages.
    SetRootObjectsActive(MainScene, true);
    Log::Info("B");
    if (showHome) {
        Log::Info("A");
        if (auto* controller = UI::MainViewController::Instance)
            controller->SetRootAndShow(UI::UIPageType::HOME);
    }
}

}  // namespace Kelmir::SceneManagement
