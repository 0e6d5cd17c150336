// The controller's single-instance rule and the display settings a match runs with.
#include "client/match_controller/base_game_controller.h"

#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::Controller {

void BaseGameController::Awake() {
    if (!Extensions::ClaimSceneInstance(Instance, this, Extensions::DyingHolder::GivesWay)) return;
    Engine::Application::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
}

void BaseGameController::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

}  // namespace Kelmir::Ludo::Gameplay::Controller
