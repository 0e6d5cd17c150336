// Layout of the home page.
#pragma once

#include "client/lobby/home_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

HomePage* BuildHomePage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
