// The tournament detail: rendering, the join terms, the prize table and Confirm & Play.
#include "client/lobby/ui_tournament_detail_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/start_tournament_request.h"
#include "client/backend/session_manager.h"
#include "client/lobby/tournament_texts.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Both answer callbacks of `LoadData` call this to take down the loading screen it raised; the
// instance is checked again because it may be gone by then.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void UITournamentDetailPage::OnEnable() {
    // Re-enabled with a tournament still held (the main scene is back after the match): show again.
    if (shownOnce && _info) ShowTournament();
}

// Takes the tournament from the intent. An intent without one leaves `_info` as it was, so a
// tournament still held is shown again.
void UITournamentDetailPage::Show(std::shared_ptr<const UIIntentBase> intent) {
    // Lowered until the first rendering is done, so an `OnEnable` raised while this method runs
    // does not render and request the terms a second time.
    shownOnce = false;
    const auto* info = intent ? intent->As<Models::TournamentInfo>() : nullptr;
    if (info) _info = *info;
    UIPageBase::Show(intent);
    if (!_info) {
        Log::Error("UITournamentDetailPage: shown without a tournament");
        return;
    }
    ShowTournament();
    shownOnce = true;
}

// Resets the page to the details tab, draws what is already known, then asks for fresh join terms.
// It needs `_info` to be set; both callers check that.
void UITournamentDetailPage::ShowTournament() {
    if (detailsTab) detailsTab->SetActive(true);
    MarkTab(true);
    if (leadeboardTab) {
        // Hidden before it gets the new id: enabling the tab is what loads its first page, so the
        // next opening loads this tournament's board.
        leadeboardTab->gameObject()->SetActive(false);
        leadeboardTab->SetTournamentId(_info->id);
    }
    // Drops the terms of an earlier show. The `SetData` below then zeroes the fee split and
    // disables Confirm & Play until the new answer arrives.
    data.reset();
    SetTournamentInfo(*_info);
    SetData();
    LoadData();
}

// Clearing `_info` also makes an answer still under way harmless to the page, since the callback
// in `LoadData` drops it when no tournament is held.
void UITournamentDetailPage::Hide() {
    UIPageBase::Hide();
    _info.reset();
    data.reset();
    shownOnce = false;
}

void UITournamentDetailPage::LoadData() {
    if (!_info) return;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetStartTournamentData : no REST client");
        return;
    }
    Models::StartTournamentRequest request;
    request.tournament_id = std::to_string(_info->id);
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Engine::Ref<UITournamentDetailPage> self(this);
    // Remembers which tournament was asked for. If the request was for 7 and the page has moved on
    // to 9, the answer for 7 is dropped instead of filling the wrong page.
    const int requested = _info->id;
    api->GetStartTournamentData(
        request,
        [self, requested](const std::string& body) {
            // Comes before the checks below, so the loading screen goes away even when the answer
            // is dropped or unreadable.
            HideLoading();
            if (!self || !self->_info || self->_info->id != requested) return;
            auto answer = Models::RootResponse<Models::StartTournamentData>::FromJson(body);
            if (!answer) {
                Log::Error("GetStartTournamentData : the answer could not be read");
                return;
            }
            if (answer->success && answer->data) {
                // Held through a shared pointer because `OnPlayButton` hands the same terms to the
                // session.
                self->data = std::make_shared<Models::StartTournamentData>(std::move(*answer->data));
                self->SetData();
                return;
            }
            // An ended tournament keeps its page: its result is still worth a look.
            if (TournamentTexts::HasEnded(*self->_info)) return;
            UIToast::ShowError(answer->msg);
            // The base's back behaviour: the page hides, the stack stays as it is.
            self->UIPageBase::OnBackButton();
        },
        [](const std::string& message) {
            // A failed request leaves the page open with whatever it showed before, unlike a
            // refusal by the service, which hides it.
            HideLoading();
            UIToast::ShowError(message);
        });
}

// Runs once without terms when the page is shown and again when they arrive, so it must cope with
// a null `data`.
void UITournamentDetailPage::SetData() {
    const bool canPlay = data && data->can_play;
    // The service's newer copy replaces the held tournament, except when its id is 0. This
    // precedes the total fee below, which is read from `_info`.
    if (data && data->tournament_info.id != 0) _info = data->tournament_info;
    if (canPlay) {
        SetText(fromMainBal, " " + LobbyStyle::Amount(data->from_main));
        SetText(fromWinBal, " " + LobbyStyle::Amount(data->from_win));
        SetText(fromBonusBal, " " + LobbyStyle::Amount(data->from_bonus));
        SetText(fromCashbackBal, " " + LobbyStyle::Amount(data->from_cashback));
        SetText(totalFee, " " + (_info ? _info->template_.entry_fee : std::string("0")));
    } else {
        for (auto* label : {&fromMainBal, &fromWinBal, &fromBonusBal, &fromCashbackBal, &totalFee})
            SetText(*label, " 0");
    }
    if (confirmAndPlayButton) confirmAndPlayButton->interactable = canPlay;
    if (cantPlayMessage) {
        // A reason appears only when terms have arrived and refuse entry. While they are still
        // loading the text is empty and the label hidden.
        const std::string why = data && !data->can_play ? data->message : std::string();
        cantPlayMessage->text = why;
        cantPlayMessage->gameObject()->SetActive(!why.empty());
    }
    if (_info) SetTournamentInfo(*_info);
}

// Redraws everything that depends on the tournament itself. It runs several times per show, so
// each step must be repeatable.
void UITournamentDetailPage::SetTournamentInfo(const Models::TournamentInfo& info) {
    const auto& t = info.template_;
    SetText(prizePool, " " + t.prize_pool);
    SetText(entryFee, " " + t.entry_fee);
    SetText(entryFeeBtn, " " + t.entry_fee);
    if (tagObject) tagObject->SetActive(!t.entry_fee.empty());
    SetText(tagText, t.tag);
    SetText(filledText, TournamentTexts::FilledText(info));
    SetText(totalWinners, TournamentTexts::WinnersText(t.total_winners));
    SetText(totalWinnersH, std::to_string(t.total_winners) + " Winners");
    SetText(allowedEntries, TournamentTexts::EntriesText(t.max_entries_per_user));
    // Moves the slider without raising its change event, as this is a display and not the user's
    // input.
    if (entriesSlider) entriesSlider->SetValueWithoutNotify(TournamentTexts::FillRatio(info));
    UpdateRemainingTimer(info.end_time);
    const bool completed = TournamentTexts::IsStatus(info.status, "COMPLETED");
    const std::string start = TournamentTexts::DateText(info.start_time, info.start_date);
    const std::string end = TournamentTexts::DateText(info.end_time, info.end_date);
    SetText(startDate, TournamentTexts::FormatDateTime(start));
    SetText(endDate, TournamentTexts::FormatDateTime(end));
    // A completed tournament uses its end date as the result date; until then no date is given.
    SetText(resultDate, completed ? TournamentTexts::FormatDateTime(end) : "Not Declared");
    LoadWinnings(t.prizes);
    ShowEnded(TournamentTexts::HasEnded(info), TournamentTexts::IsStatus(info.status, "LIVE"));
    // Comes last, after the texts and prize rows that can change the heights have been set.
    Utilities::HeightAdjuster::UpdateAllHeights();
}

// Chooses the one button that fits: live and running gives Confirm & Play, ended gives the result
// button even if the status still says live, and neither live nor ended gives none. The stored
// flag also stops the countdown in `Update`.
void UITournamentDetailPage::ShowEnded(bool isEnded, bool live) {
    ended = isEnded;
    if (endsCaption) endsCaption->SetActive(!ended);
    if (ended && endDateTime) {
        endDateTime->text = TournamentTexts::EndedText;
        endDateTime->color = redColor;
    }
    if (confirmAndPlayButton) confirmAndPlayButton->gameObject()->SetActive(live && !ended);
    if (resultButton) resultButton->gameObject()->SetActive(ended);
}

void UITournamentDetailPage::LoadWinnings(const std::vector<Models::TournamentWinningItem>& prizes) {
    if (!winningHolder || !winningTemplate) return;
    // Removes the rows of the previous fill, which would otherwise pile up with each redraw. The
    // template is a child of the same holder and is spared, as the new rows are copied from it.
    for (auto* child : winningHolder->Children())
        if (child != winningTemplate->gameObject()) Engine::Destroy(child);
    for (const auto& prize : prizes) {
        auto* row = Engine::Instantiate(*winningTemplate, winningHolder.get());
        if (row) row->SetData(prize);
    }
}

void UITournamentDetailPage::UpdateRemainingTimer(int64_t endTime) {
    _remainingTime = TournamentTexts::RemainingFrom(endTime);
}

void UITournamentDetailPage::Update() {
    UIPageBase::Update();
    // Once ended, the countdown must not tick again, or it would write over the ended text.
    if (ended) return;
    // The end passed while the page was open: it turns into the ended tournament's page.
    if (_info && TournamentTexts::HasEnded(*_info)) {
        ShowEnded(true, false);
        return;
    }
    TournamentTexts::Tick(_remainingTime, endDateTime.get(), redColor, defaultColor);
}

// Enters the match only with terms that belong to the tournament on the page. With none, or with
// another tournament's, the tap requests them again and the user has to tap once more.
void UITournamentDetailPage::OnPlayButton() {
    if (!_info || !data || data->tournament_info.id != _info->id) {
        LoadData();
        return;
    }
    // The terms go to the session before the scene load starts, because the load call itself
    // carries no data.
    SessionManager::GetInstance().SetStartTournamentData(data);
    SceneManagement::AppSceneManager::LoadLudoGamePlayScene();
}

void UITournamentDetailPage::OnDetailsTabButton() {
    if (leadeboardTab) leadeboardTab->gameObject()->SetActive(false);
    if (detailsTab) detailsTab->SetActive(true);
    MarkTab(true);
}

// The two colours swap roles: the open tab has `selectedTabColor` as fill and `tabColor` as text,
// the other tab the reverse, so each label contrasts with its button.
void UITournamentDetailPage::MarkTab(bool details) {
    auto paint = [this](const Engine::Ref<Engine::Button>& button, bool selected) {
        if (!button) return;
        if (auto* image = button->GetComponent<Engine::Image>())
            image->color = selected ? selectedTabColor : tabColor;
        if (auto* label = button->GetComponentInChildren<Engine::Text>(true))
            label->color = selected ? tabColor : selectedTabColor;
    };
    paint(detailsTabButton, details);
    paint(leaderboardTabButton, !details);
}

void UITournamentDetailPage::OnLeaderboardTabButton() {
    if (detailsTab) detailsTab->SetActive(false);
    MarkTab(false);
    // Enabling the tab loads its first page.
    if (leadeboardTab) leadeboardTab->gameObject()->SetActive(true);
}

// The result is the leaderboard, so this takes the same path as its tab, including the repainting
// of the tab buttons.
void UITournamentDetailPage::OnResultButton() {
    OnLeaderboardTabButton();
}

void UITournamentDetailPage::OnHistoryButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage<bool>(UIPageType::GAMEHISTORY, false);
}

void UITournamentDetailPage::OnSupportButton() {
    if (auto* c = MainViewController::Instance) c->OnSupportButton();
}

// Takes the page off the controller's stack, then runs the base's own hiding, which still happens
// when there is no controller.
void UITournamentDetailPage::OnBackButton() {
    if (auto* c = MainViewController::Instance) c->HideTopPage();
    UIPageBase::OnBackButton();
}

}  // namespace Kelmir::UI
