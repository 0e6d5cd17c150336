// A game tile's online count.
#include "client/lobby/ui_game_tile_item.h"

#include <string>

#include "client/backend/session_manager.h"
#include "client/lobby_socket/lobby_socket_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

using Networking::Lobby::LobbySocketManager;

void UIGameTileItem::OnEnable() {
    LobbySocketManager::AddDataListener(this);
}
void UIGameTileItem::OnDisable() {
    LobbySocketManager::RemoveListener(this);
}

void UIGameTileItem::SetData(const Networking::DataModels::GameInfo& info) {
    _info = info;
    if (titleTxt) titleTxt->text = info.title;
    // Moving the tile to the end makes the tiles' order on screen follow the order of the SetData
    // calls.
    gameObject()->SetAsLastSibling();
    gameObject()->SetActive(true);
    // Shows the count from the last snapshot straight away instead of waiting for the next socket
    // message.
    if (const auto& snapshot = Networking::Session::SessionManager::GetInstance().LobbyData())
        OnLobbyData(*snapshot);
}

void UIGameTileItem::SetOnlinePlayerCount(int count) {
    if (onlinePlayersTxt) onlinePlayersTxt->text = std::to_string(count) + " Online";
}

void UIGameTileItem::OnLobbyData(const Networking::DataModels::LobbyData& data) {
    // Lobby data carries game ids as text, so the tile's numeric id is converted once before the
    // search.
    const std::string id = std::to_string(_info.id);
    // Stays 0 when the mode is missing from the data, so an old count does not linger.
    int count = 0;
    for (const auto& game : data.games)
        if (game.game_id == id) {
            count = game.count;
            break;
        }
    SetOnlinePlayerCount(count);
}

}  // namespace Kelmir::UI
