// AppSceneManager: moves the user between the three scenes of the client. "Init" (sign-in) is
// the first scene; "Main" (the lobby) replaces it after login; "Ludo" (a match) is loaded beside
// "Main", whose root objects are switched off for the match and on again afterwards.
// Loads and unloads are carried out by the engine at the end of the frame; the handlers that
// finish a load run when it is done.
// Ownership: one surviving instance; a later one destroys its object. All operations are static
// and work without an instance. Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::SceneManagement {

class AppSceneManager : public Engine::Component {
    ENGINE_REFS(AppSceneManager)

public:
    static constexpr const char* AuthScene = "Init";
    static constexpr const char* MainScene = "Main";
    static constexpr const char* LudoGameScene = "Ludo";

    inline static AppSceneManager* Instance = nullptr;

    // "Init" in single mode: every loaded scene goes, the app starts over at the splash page.
    static void LoadAuthUIScene();
    // "Main" beside "Init"; once loaded it becomes the active scene and "Init" is unloaded.
    static void LoadMainUIScene();
    // Switches every root object of "Main" off, then loads "Ludo" beside it; "Ludo" becomes
    // the active scene once loaded.
    static void LoadLudoGamePlayScene();
    // Unloads "Ludo" and switches "Main" back on; with `showHome` the main page stack goes back
    // to the home page alone.
    static void UnloadLudoGamePlayScene(bool showHome);

    // Switches every root object of a loaded scene on or off (nothing when it is not loaded).
    static void SetRootObjectsActive(const char* sceneName, bool active);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void OnMainSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode);
    static void OnLudoSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode);
    inline static Engine::ListenerId mainHandler = 0;
    inline static Engine::ListenerId ludoHandler = 0;
};

}  // namespace Kelmir::SceneManagement
