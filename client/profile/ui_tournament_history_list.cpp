// The tournaments tab's operation and rows.
#include "client/profile/ui_tournament_history_list.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/tournament_history_response.h"
#include "client/backend/data_models/tournament_list_request.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

// With no REST client, onFailed runs at once, before this call returns, so a caller must be ready
// for an answer while still inside it.
void UITournamentHistoryList::RequestPage(int page, Answer onSuccess, Answer onFailed) {
    auto* api = Networking::APIManager::Instance;
    if (!api) return onFailed("no REST client");
    Models::TournamentListRequest body;
    body.page = page;
    // Both callbacks are moved into the request and must not be used here afterwards.
    api->GetTournamentHistory(body, std::move(onSuccess), std::move(onFailed));
}

// Returns no page on failure and puts the text to show in message; on success message is left
// untouched. A successful answer with an empty history still gives a page, with no rows.
std::optional<UIHistoryList::HistoryPage> UITournamentHistoryList::ReadPage(const std::string& text,
                                                                            std::string& message) const {
    auto answer = Models::RootResponse<Models::TournamentHistoryResponse>::FromJson(text);
    if (!answer || !answer->success || !answer->data) {
        message = answer ? answer->msg : "History could not be loaded";
        return std::nullopt;
    }
    HistoryPage page{std::make_shared<Utilities::PoolableList>(), answer->data->has_more};
    // Each row gets its own copy, since the parsed answer ends with this method.
    for (const auto& info : answer->data->history)
        page.rows->push_back(std::make_shared<Models::TournamentInfo>(info));
    return page;
}

}  // namespace Kelmir::UI
