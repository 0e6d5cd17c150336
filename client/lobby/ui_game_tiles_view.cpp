// The tiles stay as the scene placed them.
#include "client/lobby/ui_game_tiles_view.h"

namespace Kelmir::UI {

void UIGameTilesView::SetTilesData(const std::vector<Networking::DataModels::GameInfo>& gameInfos) {
    // The service's list is read but the tiles, their order and titles belong to the scene.
    for ([[maybe_unused]] const auto& info : gameInfos) {
    }
}

}  // namespace Kelmir::UI
