// UITournamentDetailPage: one tournament: its prize pool, countdown, dates and prize table, the
// fee split of an entry (the join terms the service quotes, which cost nothing until played) and
// Confirm & Play into the tournament match. Its leaderboard is the second tab. Coming back from
// the match re-runs the show, so the terms and the board are fresh.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/backend/data_models/start_tournament_data.h"
#include "client/backend/data_models/tournament_info.h"
#include "client/lobby/ui_tournament_leaderboard_list.h"
#include "client/lobby/ui_tournament_winning_item.h"
#include "client/shell/ui_page_base.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITournamentDetailPage, UIPageBase, prizePool, entryFee, endDateTime, tagText,
                        tagObject, filledText, totalWinners, allowedEntries, entriesSlider, totalWinnersH,
                        startDate, endDate, resultDate, entryFeeBtn, fromMainBal, fromWinBal, fromBonusBal,
                        fromCashbackBal, totalFee, confirmAndPlayButton, winningHolder, winningTemplate,
                        detailsTab, leadeboardTab, cantPlayMessage, detailsTabButton, leaderboardTabButton,
                        endsCaption, resultButton)

public:
    std::optional<Networking::DataModels::TournamentInfo> _info;
    std::shared_ptr<Networking::DataModels::StartTournamentData> data;
    Engine::Ref<Engine::Text> prizePool;
    Engine::Ref<Engine::Text> entryFee;
    Engine::Ref<Engine::Text> endDateTime;
    Engine::Ref<Engine::Text> tagText;
    Engine::Ref<Engine::GameObject> tagObject;
    Engine::Ref<Engine::Text> filledText;
    Engine::Ref<Engine::Text> totalWinners;
    Engine::Ref<Engine::Text> allowedEntries;
    Engine::Ref<Engine::Slider> entriesSlider;
    Engine::Ref<Engine::Text> totalWinnersH;
    Engine::Ref<Engine::Text> startDate;
    Engine::Ref<Engine::Text> endDate;
    Engine::Ref<Engine::Text> resultDate;
    Engine::Ref<Engine::Text> entryFeeBtn;
    Engine::Ref<Engine::Text> fromMainBal;
    Engine::Ref<Engine::Text> fromWinBal;
    Engine::Ref<Engine::Text> fromBonusBal;
    Engine::Ref<Engine::Text> fromCashbackBal;
    Engine::Ref<Engine::Text> totalFee;
    Engine::Ref<Engine::Button> confirmAndPlayButton;
    // Optional. Once the tournament is over: "Ended" replaces the countdown and its "Ends in"
    // caption, and this button, which opens the result on the leaderboard, replaces Confirm & Play.
    Engine::Ref<Engine::GameObject> endsCaption;
    Engine::Ref<Engine::Button> resultButton;
    Engine::Ref<Engine::GameObject> winningHolder;
    // The inactive prize row under `winningHolder` that every prize row is copied from.
    Engine::Ref<UITournamentWinningItem> winningTemplate;
    Engine::Ref<Engine::GameObject> detailsTab;
    Engine::Ref<UITournamentLeaderboardList> leadeboardTab;
    // Why this user cannot enter now (the service's reason), under the fee split.
    Engine::Ref<Engine::Text> cantPlayMessage;
    // The tab buttons; the open tab's button is filled with `selectedTabColor`.
    Engine::Ref<Engine::Button> detailsTabButton;
    Engine::Ref<Engine::Button> leaderboardTabButton;
    Engine::Gfx::Color selectedTabColor = Engine::Gfx::Color::Rgb(0x4624A1);
    Engine::Gfx::Color tabColor = Engine::Gfx::Color::Rgb(0xFFFFFF);
    Engine::Gfx::Color redColor = Engine::Gfx::Color::Rgb(0xE53935);
    Engine::Gfx::Color defaultColor = Engine::Gfx::Color::Rgb(0xFFC700);
    int64_t _remainingTime = 0;

    using UIPageBase::Show;
    void Show(std::shared_ptr<const UIIntentBase> intent) override;
    void Hide() override;
    void OnBackButton() override;

    void LoadData();
    void UpdateRemainingTimer(int64_t endTime);
    void SetTournamentInfo(const Networking::DataModels::TournamentInfo& info);
    void LoadWinnings(const std::vector<Networking::DataModels::TournamentWinningItem>& prizes);
    void OnPlayButton();
    void OnHistoryButton();
    void OnSupportButton();
    void OnDetailsTabButton();
    void OnLeaderboardTabButton();
    // The ended tournament's result: its leaderboard.
    void OnResultButton();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowTournament();
    void SetData();
    void MarkTab(bool details);
    // Shows the tournament as over (or running); Confirm & Play only on a live one that is not.
    void ShowEnded(bool isEnded, bool live);

    bool shownOnce = false;
    // Whether the page shows its tournament as ended.
    bool ended = false;
};

}  // namespace Kelmir::UI
