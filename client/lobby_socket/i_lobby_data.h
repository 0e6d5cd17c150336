// ILobbyData: receives every lobby snapshot while registered with the lobby socket
// (LobbySocketManager::AddDataListener). Called on the main thread.
#pragma once

#include "client/backend/data_models/lobby_data.h"

namespace Kelmir::Networking::Lobby {

class ILobbyData {
public:
    virtual ~ILobbyData() = default;
    virtual void OnLobbyData(const DataModels::LobbyData& data) = 0;
};

}  // namespace Kelmir::Networking::Lobby
