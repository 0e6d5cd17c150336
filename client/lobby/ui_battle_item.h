// UIBattleItem: one row of the battle list: entry fee (or "FREE"), first prize and the players
// waiting now, in green for a non-zero even count and yellow otherwise. A tap opens the detail.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/battle_info.h"
#include "client/lobby_socket/i_lobby_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleItem : public Engine::Component, public Networking::Lobby::ILobbyData {
    ENGINE_REFS(UIBattleItem, entryFee, entryRupee, reward, onlinePlayers, button)

public:
    Networking::DataModels::BattleInfo _battleInfo;
    Engine::Ref<Engine::Text> entryFee;
    // The rupee glyph beside the fee; hidden for a free battle so it does not read "₹FREE".
    Engine::Ref<Engine::Text> entryRupee;
    Engine::Ref<Engine::Text> reward;
    Engine::Ref<Engine::Text> onlinePlayers;
    Engine::Ref<Engine::Button> button;
    Engine::Gfx::Color greenColor = Engine::Gfx::Color::Rgb(0x1FA65A);
    Engine::Gfx::Color yellowColor = Engine::Gfx::Color::Rgb(0xE0A800);

    void SetData(const Networking::DataModels::BattleInfo& battle);
    void OnLobbyData(const Networking::DataModels::LobbyData& data) override;

    // Players waiting in `battleId` according to `data` (0 when the battle is missing).
    static int WaitingCount(const Networking::DataModels::LobbyData& data, int battleId);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kelmir::UI
