// ludo-match-client: the client program with a development entry into a match. It runs exactly
// like ludo-client (sign-in pages, lobby), and with "--dev-battle ID" it enters battle ID as
// soon as the lobby scene is up: the start data comes from "game/start" with the signed-in
// session, then the gameplay scene loads beside the lobby as a battle page would load it.
//   --dev-battle ID    the battle to enter (decimal text)
//   --dev-rounds N     enter it again each time the match scene goes, N entries in all
//                      (default 1)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/match_screens/ludo_gameplay_scene.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/ui_loading_screen.h"
#include "desktop/client_program.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace {

// Takes "--dev-battle ID" and "--dev-rounds N" out of the arguments so the engine and the host
// never see them.
std::string TakeDevFlags(int& argc, char** argv, int& rounds) {
    std::string battle;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dev-battle") == 0 && i + 1 < argc) {
            battle = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--dev-rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return battle;
}

// Enters the battle once the lobby has settled (its first loads done), as a user tapping a
// battle would: the busy screen would otherwise stay over the match.
class DevBattleEntry : public Kelmir::Engine::Component {
    ENGINE_REFS(DevBattleEntry)

public:
    std::string battle;

protected:
    void Start() override { StartRoutine(Enter()); }

private:
    Kelmir::Engine::Routine Enter() {
        using namespace Kelmir;
        // A lobby page still busy after two seconds is left behind, as the battle page would.
        for (int calm = 0, frames = 0; calm < 30 && frames < 120; ++frames) {
            co_await Engine::NextFrame();
            calm = UI::UILoadingScreen::IsVisible() ? 0 : calm + 1;
        }
        if (UI::UILoadingScreen::IsVisible() && UI::UILoadingScreen::Instance)
            UI::UILoadingScreen::Instance->Hide();
        Ludo::Gameplay::UI::FetchStartBattleData(battle, [](bool ok, const std::string& message) {
            if (!ok) {
                Engine::Log::Error("dev-battle: no start data: " + message);
                return;
            }
            SceneManagement::AppSceneManager::LoadLudoGamePlayScene();
        });
        Engine::Destroy(gameObject());
    }
};

void StartEntry(const std::string& battle) {
    auto* entry = Kelmir::Engine::GameObject::Create("DevBattleEntry");
    entry->AddComponent<DevBattleEntry>()->battle = battle;
    Kelmir::Engine::DontDestroyOnLoad(entry);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Kelmir;
    int rounds = 1;
    const std::string battle = TakeDevFlags(argc, argv, rounds);
    int entries = battle.empty() ? rounds : 0;
    return App::RunClientProgram("ludo-match-client", argc, argv, [&] {
        Engine::SceneManager::onSceneLoaded.AddListener([&](Engine::Scene& scene, Engine::LoadSceneMode) {
            if (entries > 0 || scene.Name() != SceneManagement::AppSceneManager::MainScene) return;
            ++entries;
            StartEntry(battle);
        });
        Engine::SceneManager::onSceneUnloaded.AddListener([&](Engine::Scene& scene) {
            if (entries >= rounds || scene.Name() != SceneManagement::AppSceneManager::LudoGameScene) return;
            ++entries;
            StartEntry(battle);
        });
    });
}
