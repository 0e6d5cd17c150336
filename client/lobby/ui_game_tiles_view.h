// UIGameTilesView: the home page's game tiles as placed in the scene. The home answer's game list
// does not change them.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "client/backend/data_models/game_info.h"
#include "client/lobby/ui_game_tile_item.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::UI {

class UIGameTilesView : public Engine::Component {
    ENGINE_REFS(UIGameTilesView, items)

public:
    std::vector<Engine::Ref<UIGameTileItem>> items;

    void SetTilesData(const std::vector<Networking::DataModels::GameInfo>& gameInfos);
};

}  // namespace Kelmir::UI
