// The no-internet overlay.
#include "client/match_screens/no_internet_ui.h"

#include <exception>

#include "client/match_controller/base_game_controller.h"
#include "client/shell/app_scene_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::UI {

void NoInternetUI::OnEnable() {
    if (AlertPopup) AlertPopup->SetActive(true);
    if (ReconnectingPopup) ReconnectingPopup->SetActive(false);
}

void NoInternetUI::OnRetryButton() {
    if (AlertPopup) AlertPopup->SetActive(false);
    if (ReconnectingPopup) ReconnectingPopup->SetActive(true);
}

void NoInternetUI::OnQuitButton() {
    // The user's only way out: leaving must not depend on a socket that is down.
    try {
        if (auto* controller = Controller::BaseGameController::Instance) controller->OnLeaveRoom();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("OnQuitButton : ") + e.what());
    }
    SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
