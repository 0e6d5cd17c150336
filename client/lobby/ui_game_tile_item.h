// UIGameTileItem: one game-mode tile of the home page. While enabled it follows the lobby socket
// and shows how many users are online in its mode.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/game_info.h"
#include "client/lobby_socket/i_lobby_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIGameTileItem : public Engine::Component, public Networking::Lobby::ILobbyData {
    ENGINE_REFS(UIGameTileItem, titleTxt, onlinePlayersTxt)

public:
    // Set by the scene: the tile's game id and title.
    Networking::DataModels::GameInfo _info;
    Engine::Ref<Engine::Text> titleTxt;
    Engine::Ref<Engine::Text> onlinePlayersTxt;

    void SetData(const Networking::DataModels::GameInfo& info);
    void SetOnlinePlayerCount(int count);
    void OnLobbyData(const Networking::DataModels::LobbyData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kelmir::UI
