// Paging of the tournaments tab.
#include "client/profile/ui_tournament_history_list.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/tournament_history_response.h"
#include "client/backend/data_models/tournament_list_request.h"
#include "client/shell/ui_loading_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

void UITournamentHistoryList::Start() {
    if (!pooledScrollView) return;
    Engine::Ref<UITournamentHistoryList> self(this);
    endListener = pooledScrollView->OnReachingEnd.AddListener([self] {
        if (self) self->OnReachingEnd();
    });
}

void UITournamentHistoryList::OnDestroy() {
    if (pooledScrollView && endListener) pooledScrollView->OnReachingEnd.RemoveListener(endListener);
}

void UITournamentHistoryList::OnEnable() {
    pageNo = 0;
    canLoadMore = true;
    Load();
}

void UITournamentHistoryList::OnReachingEnd() {
    if (!canLoadMore) return;
    ++pageNo;
    Load();
}

void UITournamentHistoryList::Load() {
    if (!canLoadMore) return;
    canLoadMore = false;
    const int page = pageNo;
    const int request = ++generation;
    if (page == 0 && UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        HideLoading();
        return;
    }
    Models::TournamentListRequest body;
    body.page = page;
    Engine::Ref<UITournamentHistoryList> self(this);
    api->GetTournamentHistory(
        body,
        [self, page, request](const std::string& text) {
            HideLoading();
            // A tab shown again meanwhile asked afresh; this answer is stale.
            if (!self || request != self->generation) return;
            auto answer = Models::RootResponse<Models::TournamentHistoryResponse>::FromJson(text);
            if (!answer || !answer->success || !answer->data) {
                const std::string msg = answer ? answer->msg : "History could not be loaded";
                Log::Info("GetTournamentHistory refused: " + msg);
                if (self->errorMessage) {
                    self->errorMessage->text = msg;
                    self->errorMessage->gameObject()->SetActive(true);
                }
                return;
            }
            const auto& data = *answer->data;
            if (self->errorMessage) self->errorMessage->gameObject()->SetActive(false);
            auto rows = std::make_shared<Utilities::PoolableList>();
            for (const auto& info : data.history)
                rows->push_back(std::make_shared<Models::TournamentInfo>(info));
            if (page == 0) {
                if (self->errorMessage) {
                    self->errorMessage->text = "You have not played any tournaments yet";
                    self->errorMessage->gameObject()->SetActive(data.history.empty());
                }
                if (self->pooledScrollView) {
                    self->pooledScrollView->ClearData();
                    self->pooledScrollView->LoadData(rows);
                }
            } else if (self->pooledScrollView) {
                self->pooledScrollView->AddData(*rows);
            }
            self->canLoadMore = data.has_more;
        },
        [](const std::string& message) {
            Log::Error("GetTournamentHistory failed : " + message);
            HideLoading();
        });
}

}  // namespace Kelmir::UI
