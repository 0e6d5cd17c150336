// A tournament row: its texts, countdown and tap.
#include "client/lobby/ui_tournament_item.h"

#include "client/lobby/tournament_texts.h"
#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"

#include <string>

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

// Binds a pooled tournament record to a list row and keeps its countdown running. SetData copies
// the record, fills whichever widgets the layout supplied and sets the running or ended look; data
// of another type leaves the row untouched. Update then ticks the countdown each frame until the
// end time passes, and a tap opens the detail page with the copied record.
void UITournamentItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    auto* info = dynamic_cast<const Models::TournamentInfo*>(data.get());
    if (!info) return;
    _Info = *info;
    const auto& t = _Info.template_;
    // The leading space keeps the amount clear of the rupee sign, which is a separate label.
    if (prizePool) prizePool->text = " " + t.prize_pool;
    if (entryFee) entryFee->text = " " + t.entry_fee;
    if (tagObject) tagObject->SetActive(!t.entry_fee.empty());
    if (tagText) tagText->text = t.tag;
    if (filledText) filledText->text = TournamentTexts::FilledText(_Info);
    if (totalWinners) totalWinners->text = TournamentTexts::WinnersText(t.total_winners);
    if (allowedEntries) allowedEntries->text = TournamentTexts::EntriesText(t.max_entries_per_user);
    if (entriesSlider) entriesSlider->SetValueWithoutNotify(TournamentTexts::FillRatio(_Info));
    UpdateRemainingTimer(_Info.end_time);
    // Also called with false, which undoes the ended look left by the row's previous tournament.
    ShowEnded(TournamentTexts::HasEnded(_Info));
    if (button) {
        // A recycled row now stands for another tournament: its tap and its name follow.
        button->onClick.RemoveAllListeners();
        Engine::BindClick(*button, this, &UITournamentItem::OnClicked,
                          "UITournamentItem.OnClicked." + std::to_string(_Info.id));
    }
    gameObject()->SetActive(true);
}

void UITournamentItem::UpdateRemainingTimer(int64_t endTime) {
    _remainingTime = TournamentTexts::RemainingFrom(endTime);
}

// Writes the time label only when ended; for a running tournament Tick supplies its text and
// colour.
void UITournamentItem::ShowEnded(bool isEnded) {
    ended = isEnded;
    if (endsCaption) endsCaption->SetActive(!ended);
    if (entryFeeObject) entryFeeObject->SetActive(!ended);
    if (resultObject) resultObject->SetActive(ended);
    if (ended && endDateTime) {
        endDateTime->text = TournamentTexts::EndedText;
        endDateTime->color = redColor;
    }
}

void UITournamentItem::Update() {
    // An ended row stays still until SetData binds it again.
    if (ended) return;
    // Over on the device's clock: the row says so rather than counting zeros.
    if (TournamentTexts::HasEnded(_Info)) {
        ShowEnded(true);
        return;
    }
    TournamentTexts::Tick(_remainingTime, endDateTime.get(), redColor, defaultColor);
}

void UITournamentItem::OnClicked() {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, _Info);
}

}  // namespace Kelmir::UI
