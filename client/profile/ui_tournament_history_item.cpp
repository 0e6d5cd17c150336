// A tournament row of the game history.
#include "client/profile/ui_tournament_history_item.h"

#include "client/backend/session_manager.h"
#include "client/profile/ui_battle_history_item.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/device_time.h"
#include "client/ui_toolkit/int_extension.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;
using Networking::Session::SessionManager;

// Fills one row of the tournament history from a pooled data object and opens that tournament when
// the row is tapped. SetData keeps the tournament in _info, and OnClicked later passes it to the
// detail page. Data of another type, or null, leaves the row exactly as it was.
void UITournamentHistoryItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    auto info = std::dynamic_pointer_cast<Models::TournamentInfo>(data);
    if (!info) return;
    _info = info;
    // Only rank 1 counts as won: rank 3 shows lostObject and the entry fee and hides the winnings.
    const bool won = info->rank == 1;
    if (wonObjectSelf) wonObjectSelf->SetActive(won);
    if (winningAmountObject) winningAmountObject->SetActive(won);
    if (lostObject) lostObject->SetActive(!won);
    if (entryAmountObject) entryAmountObject->SetActive(!won);
    if (winningAmount) winningAmount->text = " " + LobbyStyle::Amount(info->amount);
    if (playedEntries) playedEntries->text = std::to_string(info->played_entries);
    if (rankSelf) rankSelf->text = Extensions::IntExtension::ConvertToOrdinal(info->rank);
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    // Without a stored profile the picture loader gets an empty string.
    UIBattleHistoryItem::LoadPicture(profileImageSelf.get(), profile ? profile->profile_pic : std::string());
    // In the device's zone, as on the tournament pages.
    if (date)
        date->text = info->end_time > 0 ? Extensions::DeviceTime::DisplayText(info->end_time)
                                        : Extensions::DeviceTime::FromUtcText(info->end_date);
    if (entryAmount) entryAmount->text = " " + info->template_.entry_fee;
    if (maxWinners) maxWinners->text = " " + std::to_string(info->template_.total_winners);
    if (button) {
        // The row can be filled again, so earlier bindings go first; otherwise one tap would call
        // OnClicked several times.
        button->onClick.RemoveAllListeners();
        Engine::BindClick(*button, this, &UITournamentHistoryItem::OnClicked,
                          "UITournamentHistoryItem.OnClicked." + std::to_string(info->id));
    }
    gameObject()->SetActive(true);
}

void UITournamentHistoryItem::OnClicked() {
    // _info stays null until SetData has accepted a tournament.
    if (!_info) return;
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::TOURNAMENTDETAIL, *_info);
}

}  // namespace Kelmir::UI
