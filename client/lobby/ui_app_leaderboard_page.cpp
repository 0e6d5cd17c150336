// The app leaderboard's period choice and loading.
#include "client/lobby/ui_app_leaderboard_page.h"

#include <algorithm>
#include <cctype>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/leaderboard_request.h"
#include "client/backend/data_models/leaderboard_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace Kelmir::UI {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {

// Loads the standings of the chosen period and spreads one answer over the own row, the podium and
// the list. Show sets the drop-down back to its first option and loads; a later choice arrives in
// OnDropDownValueChange, which stores the type and loads again. Load empties the list, sends the
// request with the stored type and fills the views from the callback, so type has to be set before
// Load is called.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// The lambda takes unsigned char because toupper is undefined for negative char values.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

void UIAppLeaderboardPage::Start() {
    if (filterDropdown) filterDropdown->AddDropDownHandler(this);
}

// Undoes the registration made in Start, so that the drop-down does not go on calling a destroyed
// page.
void UIAppLeaderboardPage::OnDestroy() {
    if (filterDropdown) filterDropdown->RemoveDropDownHandler(this);
}

void UIAppLeaderboardPage::Show() {
    UIPageBase::Show();
    showing = true;
    if (filterDropdown) filterDropdown->OnOptionSelected(0);
    // Has to be cleared right after the reset, or the player's later choices would change the type
    // without loading anything.
    showing = false;
    // Set here as well, so that the type is right even when there is no drop-down to report it.
    type = "ALL";
    Load();
}

void UIAppLeaderboardPage::OnDropDownValueChange(const std::string& newValue) {
    // Comparing in capitals makes the match independent of the label's case. "All Time" becomes
    // "ALL", "This Week" becomes "THIS WEEK".
    type = Upper(newValue) == "ALL TIME" ? "ALL" : Upper(newValue);
    if (!showing) Load();
}

void UIAppLeaderboardPage::OnFilterButton() {
    if (filterDropdown) filterDropdown->OnTitleClicked();
}

void UIAppLeaderboardPage::Load() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // The list is empty while the request runs; the own row and the podium keep their earlier
    // standings until a good answer replaces them.
    if (pooledScrollView) pooledScrollView->ClearData();
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetLeaderboard : no REST client");
        HideLoading();
        return;
    }
    Models::LeaderboardRequest request;
    request.type = type;
    Engine::Ref<UIAppLeaderboardPage> self(this);
    api->GetLeaderboard(
        request,
        [self](const std::string& body) {
            auto answer = Models::RootResponse<Models::LeaderboardResponse>::FromJson(body);
            if (!answer || !answer->success || !answer->data) {
                if (answer)
                    Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                              " err =" + answer->err_code + "  message = " + answer->msg);
                HideLoading();
                return;
            }
            if (!self) return;
            const auto& data = *answer->data;
            if (self->selfPlayer) self->selfPlayer->SetData(data.user_rank);
            Engine::Ref<UIAppLeaderboardItem> podium[] = {self->rank1Player, self->rank2Player,
                                                          self->rank3Player};
            // Places are filled by position in the answer. With two entries the third place is
            // cleared, so that a name from the period shown before does not stay there.
            for (size_t place = 0; place < 3; ++place) {
                if (!podium[place]) continue;
                if (place < data.leaderboard.size())
                    podium[place]->SetData(data.leaderboard[place]);
                else
                    podium[place]->Clear();
            }
            // The podium's three are not listed again.
            auto rows = std::make_shared<Utilities::PoolableList>();
            // Each entry is copied into a shared object of its own, because the list takes
            // poolable pointers and the parsed answer ends with this callback.
            for (const auto& entry : data.leaderboard)
                if (entry.rank >= 4) rows->push_back(std::make_shared<Models::LeaderboardItemInfo>(entry));
            if (self->pooledScrollView) self->pooledScrollView->LoadData(rows);
            // Brings the layout up to date with the new rows before the loading screen goes.
            Engine::Canvas::ForceUpdateCanvases();
            HideLoading();
        },
        [](const std::string& message) {
            Log::Error("GetLeaderboard failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

}  // namespace Kelmir::UI
