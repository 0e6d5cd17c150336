// The battle history detail's binding and its dice check.
#include "client/profile/ui_battle_history_detail_page.h"

#include "client/match/fair_dice_check.h"
#include "client/profile/ui_battle_history_item.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;
using Ludo::Data::FairDiceCheck;

namespace {

// Fills one player's column. A null `user` leaves the column unchanged, and the name, score and
// winnings labels are each skipped when null.
void BindPlayer(const Models::UserInfo* user, bool scores, Engine::Image* picture, Engine::Text* name,
                Engine::Text* score, Engine::Text* winnings,
                const std::vector<Engine::Ref<Engine::GameObject>>& won) {
    if (!user) return;
    if (name) name->text = user->username;
    if (score) {
        score->text = std::to_string(user->score);
        score->gameObject()->SetActive(scores);
    }
    // Marks are switched off as well as on, so a page shown again for another battle does not keep
    // an earlier winner's mark.
    for (const auto& mark : won)
        if (mark) mark->SetActive(user->rank == 1);
    if (winnings) winnings->text = " " + LobbyStyle::Amount(user->win_amount);
    UIBattleHistoryItem::LoadPicture(picture, user->profile_pic);
}

}  // namespace

void UIBattleHistoryDetailPage::Show(std::shared_ptr<const UIIntentBase> data) {
    const Models::BattleHistoryInfo* info = data ? data->As<Models::BattleHistoryInfo>() : nullptr;
    // The page keeps its own copy, so it does not depend on the intent staying alive. An absent
    // intent or one of another type gives null, and SetData then changes nothing.
    _info = info ? std::make_shared<Models::BattleHistoryInfo>(*info) : nullptr;
    UIPageBase::Show(data);
    SetData();
}

void UIBattleHistoryDetailPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UIBattleHistoryDetailPage::SetData() {
    if (!_info) return;
    const auto& info = *_info;
    // Decided once for the battle, so both scores and their shared caption appear or disappear
    // together.
    const bool scores = UIBattleHistoryItem::ShowsScores(info);
    if (scoreObject) scoreObject->SetActive(scores);
    BindPlayer(UIBattleHistoryItem::Own(info), scores, profileImageSelf.get(), usernameSelf.get(),
               scoreSelf.get(), winningAmountSelf.get(), wonObjectsSelf);
    BindPlayer(UIBattleHistoryItem::Opponent(info), scores, profileImageOpponent.get(),
               usernameOpponent.get(), scoreOpponent.get(), winningAmountOpponent.get(), wonObjectsOpponent);
    if (computerBadgeOpponent) {
        const auto* opponent = UIBattleHistoryItem::Opponent(info);
        // With no opponent the badge is hidden explicitly, because BindPlayer returns early in
        // that case.
        computerBadgeOpponent->SetActive(opponent && opponent->is_bot);
    }
    if (date) date->text = info.started_at;
    if (entryAmount) entryAmount->text = " " + LobbyStyle::Amount(info.battle_info.entry_fee);
    if (gameName) gameName->text = info.battle_info.game_name;
    if (roomCode) roomCode->text = "#" + info.room_code;
    if (battleId) battleId->text = "#" + std::to_string(info.battle_id);
    if (diceCheck) {
        // The check is recomputed from the battle record on each binding. A verified result reads
        // as the headline plus the count, such as "(57 rolls)"; a failed one adds its reason.
        auto result = FairDiceCheck::Check(FairDiceCheck::FromHistory(info));
        if (result.verdict == FairDiceCheck::Verdict::NoDice)
            diceCheck->text = "No dice to check for this match";
        else if (result.verdict == FairDiceCheck::Verdict::Verified)
            diceCheck->text = result.Headline() + " (" + std::to_string(result.rolls) + " rolls)";
        else
            diceCheck->text = result.Headline() + ": " + result.reason;
        // Only a failed check gets the alert colour; a match without dice uses the same colour as
        // a verified one.
        diceCheck->color = result.verdict == FairDiceCheck::Verdict::Failed ? Style::Palette::Alert
                                                                            : Style::Palette::Success;
    }
}

}  // namespace Kelmir::UI
