// Layout of the How to play page.
#pragma once

#include "client/lobby/ui_how_to_play_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIHowToPlayPage* BuildUIHowToPlayPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
