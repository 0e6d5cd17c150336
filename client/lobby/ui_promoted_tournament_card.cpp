// The home page's promoted tournament: its texts, countdown and tap.
#include "client/lobby/ui_promoted_tournament_card.h"

#include "client/lobby/tournament_texts.h"
#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

// Takes the first entry that has not ended, in the order given: for an ended one followed by two
// running ones, the second is shown. The old choice is cleared first, so an empty or fully ended
// list leaves none.
void UIPromotedTournamentCard::SetData(const std::vector<Models::TournamentInfo>& promoted) {
    _info.reset();
    for (const auto& tournament : promoted)
        if (!TournamentTexts::HasEnded(tournament)) {
            _info = tournament;
            break;
        }
    // The button and the card are switched as opposites, before the early return, so exactly one
    // is requested active in either case.
    if (plainButton) plainButton->SetActive(!_info);
    gameObject()->SetActive(_info.has_value());
    if (!_info) return;
    const auto& t = _info->template_;
    if (tagText) tagText->text = t.tag.empty() ? std::string("Tournament") : t.tag;
    if (prizePool) prizePool->text = " " + t.prize_pool;
    if (entryFee) entryFee->text = " " + t.entry_fee;
    _remainingTime = TournamentTexts::RemainingFrom(_info->end_time);
    // Undoes what `Update` did if the previous tournament ran out on the card; otherwise the new
    // countdown would stay frozen and its caption hidden.
    ended = false;
    if (endsCaption) endsCaption->SetActive(true);
    // Draws the countdown at once instead of leaving the old text until the next `Update`.
    TournamentTexts::Tick(_remainingTime, endDateTime.get(), redColor, defaultColor);
}

void UIPromotedTournamentCard::Update() {
    if (!_info || ended) return;
    // Tested before the tick, so the countdown cannot overwrite the ended text. The flag then
    // makes this branch run once per `SetData`.
    if (TournamentTexts::HasEnded(*_info)) {
        // Over while home is shown: the card says so; its detail page offers the result.
        ended = true;
        if (endsCaption) endsCaption->SetActive(false);
        if (endDateTime) {
            endDateTime->text = TournamentTexts::EndedText;
            endDateTime->color = redColor;
        }
        return;
    }
    TournamentTexts::Tick(_remainingTime, endDateTime.get(), redColor, defaultColor);
}

// Still works after the countdown has run out, because `_info` is kept until the next `SetData`.
void UIPromotedTournamentCard::OnClicked() {
    if (!_info) return;
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, *_info);
}

}  // namespace Kelmir::UI
