// The lobby scene's controller: tab bar rule, shared refreshes and server-named pages.
#include "client/shell/main_view_controller.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/profile_details_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/start_battle_game_data.h"
#include "client/backend/data_models/start_game_request.h"
#include "client/backend/data_models/wallet_details_response.h"
#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/match/ludo_data_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::APIManager;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Used for an answer that could be read but was refused or carried no data.
void LogEnvelope(bool success, const std::string& errCode, const std::string& msg) {
    Log::Info(std::string("Success: status = ") + (success ? "True" : "False") + " err =" + errCode +
              "  message = " + msg);
}

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

// A duplicate leaves before the base set-up and before it touches the frame rate, which applies to
// the whole application.
void MainViewController::Awake() {
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    UIViewController::Awake();
    Engine::Application::SetTargetFrameRate(120);
}

// AppSceneManager switches the lobby's root objects off for a match and on afterwards, and that
// brings the controller here again.
void MainViewController::OnEnable() {
    // Back from a match: the match screens' listeners are gone with their scene.
    Ludo::Data::LudoDataManager::ClearAllListeners();
}

void MainViewController::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

// The numbers are the positions handed to the tab bar, so they must follow the order of its tabs.
// A page without a tab gives -1.
int MainViewController::TabIndexOf(UIPageType pageType) {
    switch (pageType) {
        case UIPageType::HOME:
            return 0;
        case UIPageType::LEADERBOARD:
            return 1;
        case UIPageType::REFERRAL:
            return 2;
        case UIPageType::SETTINGS:
            return 3;
        case UIPageType::WALLET:
            return 4;
        default:
            return -1;
    }
}

// The tab bar is visible only on pages that have a tab. WALLET gives 4, so the bar is shown with
// that tab selected; BATTLE_DETAILS gives -1, so it is hidden.
void MainViewController::OnActivePageChanged(UIPageType pageType) {
    if (!tabbar) return;
    int tab = TabIndexOf(pageType);
    if (tab >= 0) {
        tabbar->Show();
        tabbar->SetSelectedTab(tab);
    } else {
        tabbar->Hide();
    }
}

// A failure here is only logged: the session keeps the wallet it had and no listener is told.
// Compare FetchProfileDetails, where a failure ends the lobby.
void MainViewController::FetchWalletData() {
    auto* api = APIManager::Instance;
    if (!api) {
        Log::Error("FetchWalletData : no REST client");
        return;
    }
    // The answer may arrive after the lobby scene is gone, so the callback tests this reference
    // before using the controller.
    Engine::Ref<MainViewController> self(this);
    api->GetWalletDetails(
        [self](const std::string& body) {
            auto answer = Models::RootResponse<Models::WalletDetailsResponse>::FromJson(body);
            if (answer && answer->success && answer->data) {
                // The session is updated even when the controller no longer exists, and before the
                // event, so listeners that read the session find the new wallet.
                SessionManager::GetInstance().SetWalletdata(
                    std::make_shared<Models::WalletDetailsResponse>(std::move(*answer->data)));
                if (self) self->OnWalletDataUpdated.Invoke();
            } else if (answer) {
                LogEnvelope(answer->success, answer->err_code, answer->msg);
            } else {
                Log::Error("FetchWalletData : the answer could not be read");
            }
        },
        [](const std::string& message) { Log::Error("FetchWalletData failed : " + message); });
}

// The lobby does not go on without a profile: a failed request, an unreadable answer, a refusal or
// missing data all lead back to the sign-in scene. Only a missing REST client is merely logged.
void MainViewController::FetchProfileDetails() {
    auto* api = APIManager::Instance;
    if (!api) {
        Log::Error("FetchProfileDetails : no REST client");
        return;
    }
    Engine::Ref<MainViewController> self(this);
    // Captures nothing, so both callbacks can hold a copy of it, and it works even after this
    // controller is gone.
    auto restart = [] {
        HideLoading();
        SceneManagement::AppSceneManager::LoadAuthUIScene();
    };
    api->GetProfileDetails(
        [self, restart](const std::string& body) {
            auto answer = Models::RootResponse<Models::ProfileDetailsResponse>::FromJson(body);
            if (answer && answer->success && answer->data) {
                // Stored before the event for the same reason as the wallet: listeners may read
                // the session.
                SessionManager::GetInstance().SetCompleteProfileData(*answer->data);
                if (self) self->OnProfileDataUpdated.Invoke();
                return;
            }
            restart();
        },
        [restart](const std::string&) { restart(); });
}

// Resolves an action in two steps: first as a page name, then as "URL". A page name without data
// opens that page. With data only BATTLE_DETAILS and BATTLELIST are handled, and any other page
// name does nothing. An action that is neither a page name nor "URL" is ignored.
void MainViewController::LaunchPageByActionAndData(const std::string& action,
                                                   const std::string& action_data) {
    if (action.empty()) return;
    if (auto type = ParseUIPageType(action)) {
        if (action_data.empty()) {
            // This one is not shown as a page of the lobby; the app starts over from the sign-in
            // scene instead.
            if (*type == UIPageType::APPUPDATE)
                SceneManagement::AppSceneManager::LoadAuthUIScene();
            else
                ShowPage(*type);
            return;
        }
        // The data is a battle id. The page needs the full battle info, so that is fetched first
        // and the page opens only when the answer arrives.
        if (*type == UIPageType::BATTLE_DETAILS) {
            auto* api = APIManager::Instance;
            if (!api) {
                Log::Error("LaunchPageByActionAndData : no REST client");
                return;
            }
            // Shown only once the client is known to exist, because the two callbacks below are
            // what hides it again.
            if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
            Models::StartGameRequest request;
            request.battle_id = action_data;
            Engine::Ref<MainViewController> self(this);
            api->GetStartGameData(
                request,
                [self](const std::string& body) {
                    // Hidden before the answer is examined, so every outcome, page or error,
                    // leaves no loading screen behind.
                    HideLoading();
                    auto answer = Models::RootResponse<Models::StartBattleGameData>::FromJson(body);
                    if (answer && answer->success && answer->data) {
                        // If the lobby was left during the request, the battle info is dropped
                        // without a message to the user.
                        if (self)
                            self->ShowPage<Models::BattleInfo>(UIPageType::BATTLE_DETAILS,
                                                               answer->data->battle_info);
                        Log::Info("UIPageType.BATTLE_DETAILS show");
                    } else {
                        // A readable answer supplies the server's own message; the fixed text
                        // serves when nothing could be parsed.
                        UIToast::ShowError(answer ? answer->msg : std::string("Something went wrong"));
                    }
                },
                [](const std::string& message) {
                    HideLoading();
                    UIToast::ShowError(message);
                });
            return;
        }
        // Here the data goes to the page as it is, with no request in between.
        if (*type == UIPageType::BATTLELIST) ShowPage<std::string>(UIPageType::BATTLELIST, action_data);
        return;
    }
    // Reached only when the action is not a page name; the data is then the address, opened by the
    // host.
    if (action == "URL") {
        if (auto* host = Native::HostChannel::Current())
            host->OpenURL(action_data);
        else
            Log::Error("LaunchPageByActionAndData : no browser for the address");
    }
}

}  // namespace Kelmir::UI
