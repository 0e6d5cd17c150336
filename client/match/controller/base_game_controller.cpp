// The controller's single-instance rule and the display settings a match runs with.
#include "client/match/controller/base_game_controller.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay {

void BaseGameController::Awake() {
    if (Instance && Instance != this && !Instance->IsDestroying()) {
        Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Application::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
}

void BaseGameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace Kelmir::Ludo::Gameplay
