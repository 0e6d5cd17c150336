// A battle row.
#include "client/lobby/ui_battle_item.h"

#include <string>

#include "client/backend/session_manager.h"
#include "client/lobby_socket/lobby_socket_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

using Networking::Lobby::LobbySocketManager;

// Lobby data reaches the row while it is enabled; SetData makes up for what came earlier by
// applying the stored snapshot.
void UIBattleItem::OnEnable() {
    LobbySocketManager::AddDataListener(this);
}
void UIBattleItem::OnDisable() {
    LobbySocketManager::RemoveListener(this);
}

void UIBattleItem::SetData(const Networking::DataModels::BattleInfo& battle) {
    _battleInfo = battle;
    bool paid = battle.entry_fee > 0;
    if (entryFee) entryFee->text = paid ? " " + LobbyStyle::Amount(battle.entry_fee) : "FREE";
    if (entryRupee) entryRupee->gameObject()->SetActive(paid);
    if (reward)
        reward->text = " " + (battle.win_amounts.empty() ? std::string("0") : battle.win_amounts[0].amount);
    // Falls back to the button on the row's own object when none was assigned.
    if (!button) button = GetComponent<Engine::Button>();
    if (button) {
        // SetData can run again on the same row; without this a single tap would open the detail
        // page once per earlier call.
        button->onClick.RemoveAllListeners();
        Engine::Ref<UIBattleItem> self(this);
        // The listener reads _battleInfo when tapped, so it opens the battle the row holds at that
        // moment.
        button->onClick.AddListener(
            [self] {
                if (self && MainViewController::Instance)
                    MainViewController::Instance->ShowPage<Networking::DataModels::BattleInfo>(
                        UIPageType::BATTLE_DETAILS, self->_battleInfo);
            },
            "UIBattleItem.OnClick." + std::to_string(battle.id));
    }
    gameObject()->SetActive(true);
    if (const auto& snapshot = Networking::Session::SessionManager::GetInstance().LobbyData())
        OnLobbyData(*snapshot);
}

// The first entry with the id decides; later duplicates are ignored.
int UIBattleItem::WaitingCount(const Networking::DataModels::LobbyData& data, int battleId) {
    for (const auto& battle : data.battles)
        if (battle.battle_id == battleId) return battle.count;
    return 0;
}

void UIBattleItem::OnLobbyData(const Networking::DataModels::LobbyData& data) {
    if (!onlinePlayers) return;
    int count = WaitingCount(data, _battleInfo.id);
    onlinePlayers->text = "<font=\"Outfit/Outfit-Regular SDF\"></font> " + std::to_string(count);
    // Zero needs its own test because 0 % 2 is 0 as well: 0 and 3 are yellow, 2 and 4 are green.
    onlinePlayers->color = count != 0 && count % 2 == 0 ? greenColor : yellowColor;
}

}  // namespace Kelmir::UI
