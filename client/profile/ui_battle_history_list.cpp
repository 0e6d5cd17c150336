// The battles tab's operation and rows.
#include "client/profile/ui_battle_history_list.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/battle_history_list_response.h"
#include "client/backend/data_models/get_battle_history_request.h"
#include "client/backend/data_models/root_response.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

// Gives the battles tab its request and its reading of the answer. RequestPage asks the API
// manager for one page, and ReadPage turns an answer's text into rows and the flag for further
// pages. Without an API manager onFailed runs at once, before RequestPage returns.
void UIBattleHistoryList::RequestPage(int page, Answer onSuccess, Answer onFailed) {
    auto* api = Networking::APIManager::Instance;
    if (!api) return onFailed("no REST client");
    Models::GetBattleHistoryRequest body;
    body.page = page;
    api->GetBattleHistories(body, std::move(onSuccess), std::move(onFailed));
}

std::optional<UIHistoryList::HistoryPage> UIBattleHistoryList::ReadPage(const std::string& text,
                                                                        std::string& message) const {
    auto answer = Models::RootResponse<Models::BattleHistoryListResponse>::FromJson(text);
    // Text that cannot be parsed gets the fixed message; a parsed answer without success or data
    // passes on its own msg.
    if (!answer || !answer->success || !answer->data) {
        message = answer ? answer->msg : "History could not be loaded";
        return std::nullopt;
    }
    HistoryPage page{std::make_shared<Utilities::PoolableList>(), answer->data->has_more};
    // Each battle is copied into its own shared object, because the parsed answer ends with this
    // call while the rows live on.
    for (const auto& info : answer->data->history)
        page.rows->push_back(std::make_shared<Models::BattleHistoryInfo>(info));
    return page;
}

}  // namespace Kelmir::UI
