// The tournament leaderboard tab: podium, paging, the user's own entries first.
#include "client/lobby/ui_tournament_leaderboard_list.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/tournament_leaderboard_list_response.h"
#include "client/backend/data_models/tournament_leaderboard_request.h"
#include "client/shell/ui_loading_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {
// Loads the leaderboard page by page and spreads it over the podium, the list and the message
// line. OnEnable goes back to page 0 and calls Load; the list's end event then leads through
// OnReachingEnd to the next page. canLoadMore is cleared when a request starts and takes the
// service's has_more from a good answer. generation rises with each OnEnable, and an answer that
// carries an older number is dropped. The tournament id has to be set before the tab is switched
// on, since Load reads it at once.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}
}  // namespace

void UITournamentLeaderboardList::OnEnable() {
    // An id of 0 means not subscribed, so enabling twice does not add a second listener.
    if (pooledScrollView && !endListener) {
        Engine::Ref<UITournamentLeaderboardList> self(this);
        endListener = pooledScrollView->OnReachingEnd.AddListener([self] {
            if (self) self->OnReachingEnd();
        });
    }
    ++generation;
    pageNo = 0;
    canLoadMore = true;
    Load();
}

// A running request is not cancelled here; its answer still counts unless a later OnEnable has
// raised generation.
void UITournamentLeaderboardList::OnDisable() {
    if (pooledScrollView && endListener) pooledScrollView->OnReachingEnd.RemoveListener(endListener);
    endListener = 0;
}

void UITournamentLeaderboardList::Load() {
    if (!canLoadMore) return;
    // Cleared before sending, so further end events are ignored while the request runs.
    canLoadMore = false;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetTournamentLeaderboard : no REST client");
        return;
    }
    // The loading screen covers the first page; later pages arrive while the list stays in view.
    if (pageNo == 0 && UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Models::TournamentLeaderboardRequest request;
    request.tournament_id = tournamentId;
    request.page = pageNo;
    Engine::Ref<UITournamentLeaderboardList> self(this);
    // Both numbers are copied because the members may have moved on when the answer comes.
    const int asked = generation;
    const int page = pageNo;
    api->GetTournamentLeaderboard(
        request,
        [self, asked, page](const std::string& body) {
            // Hidden before the checks below, so that an early return does not leave the screen
            // covered.
            HideLoading();
            auto answer = Models::RootResponse<Models::TournamentLeaderboardListResponse>::FromJson(body);
            if (!self || self->generation != asked) return;
            // An unreadable body, a refusal and missing data end alike: canLoadMore stays false,
            // so paging rests until the next OnEnable. An unreadable body has no msg, so the
            // message line is then empty.
            if (!answer || !answer->success || !answer->data) {
                for (auto* place : {&self->rank1Player, &self->rank2Player, &self->rank3Player})
                    if (*place) (*place)->Clear();
                if (self->errorMessage) {
                    self->errorMessage->text = answer ? answer->msg : std::string();
                    self->errorMessage->gameObject()->SetActive(true);
                }
                if (answer)
                    Log::Error(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                               " err =" + answer->err_code + "  message = " + answer->msg);
                return;
            }
            if (self->errorMessage) self->errorMessage->gameObject()->SetActive(false);
            const auto& board = *answer->data;
            // Set first, so that an append that leaves the list near its end asks for the next page.
            self->canLoadMore = board.has_more;
            if (page == 0) {
                self->UpdateTopPlayers(board.users);
                // The user's own entries lead; the podium's three are not listed again.
                auto rows = std::make_shared<Utilities::PoolableList>();
                // If user holds ranks 2 and 9 and users holds 1 to 10, the rows are 9, then 4 to
                // 10. Rank 9 appears twice, first as the user's own and again in its place.
                for (const auto* list : {&board.user, &board.users})
                    for (const auto& entry : *list)
                        if (entry.rank >= 4)
                            rows->push_back(std::make_shared<Models::TournamentLeaderboardItem>(entry));
                if (self->pooledScrollView) {
                    // The old rows stay until the new ones are ready to replace them.
                    self->pooledScrollView->ClearData();
                    self->pooledScrollView->LoadData(rows);
                }
            } else if (self->pooledScrollView) {
                // Later pages append users as it comes, with no rank filter and no own entries put
                // in front.
                Utilities::PoolableList rows;
                for (const auto& entry : board.users)
                    rows.push_back(std::make_shared<Models::TournamentLeaderboardItem>(entry));
                self->pooledScrollView->AddData(rows);
            }
        },
        [](const std::string& message) {
            Log::Error("GetTournamentLeaderboard failed : " + message);
            HideLoading();
        });
}

// The flag is tested before pageNo moves. Otherwise a second end event during a request for page 1
// would raise it to 2, and the next load would ask for 3.
void UITournamentLeaderboardList::OnReachingEnd() {
    if (!canLoadMore) return;
    ++pageNo;
    Load();
}

// Places are filled by position in users, not by the rank field, so the list must arrive best
// first. With two users the third place is cleared.
void UITournamentLeaderboardList::UpdateTopPlayers(
    const std::vector<Models::TournamentLeaderboardItem>& users) {
    Engine::Ref<UITournamentLeaderboardItem>* places[] = {&rank1Player, &rank2Player, &rank3Player};
    for (size_t i = 0; i < 3; ++i) {
        if (!*places[i]) continue;
        if (i < users.size())
            (*places[i])->SetData(users[i]);
        else
            (*places[i])->Clear();
    }
}

}  // namespace Kelmir::UI
