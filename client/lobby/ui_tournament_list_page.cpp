// The tournament list: paging into the recycling list, the balance and the header's buttons.
#include "client/lobby/ui_tournament_list_page.h"

#include <charconv>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/game_ids.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/tournament_list_request.h"
#include "client/backend/data_models/tournament_list_response.h"
#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Pages tournaments into the list, keeps the balance label current and sends the header's buttons
// on to the main view controller. Show and RefreshData both run StartOver, which empties the list,
// returns to page 0 and calls Load; the list's end event asks for the pages after that.
// canLoadMore blocks a further request while one runs, and generation marks which start an answer
// belongs to. The loading screen is hidden by success and failure alike, and HideLoading does
// nothing when there is none.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// A free tournament: its fee parses as a number equal to 0 (an unreadable fee is not free).
bool IsFree(const std::string& fee) {
    float value = 0;
    const char* begin = fee.data();
    const char* end = begin + fee.size();
    // from_chars stops at the first character it can't use, so the end is compared as well. "0.00"
    // is free; "5" is not, nor is "0x", which leaves a character over, nor an empty fee, which
    // gives an error.
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && value == 0;
}

}  // namespace

// This subscribes but loads nothing; loading starts from Show or RefreshData.
void UITournamentListPage::OnEnable() {
    if (auto* controller = MainViewController::Instance) {
        Engine::Ref<UITournamentListPage> self(this);
        walletListener = controller->OnWalletDataUpdated.AddListener([self] {
            if (self) self->WalletDataUpdated();
        });
    }
    if (pooledScrollView && !endListener) {
        Engine::Ref<UITournamentListPage> self(this);
        endListener = pooledScrollView->OnReachingEnd.AddListener([self] {
            if (self) self->OnReachingEnd();
        });
    }
}

void UITournamentListPage::OnDisable() {
    UIPageBase::OnDisable();
    // The controller may be gone by now, so it is looked up again. The id is zeroed either way.
    if (auto* controller = MainViewController::Instance; controller && walletListener)
        controller->OnWalletDataUpdated.RemoveListener(walletListener);
    walletListener = 0;
    if (pooledScrollView && endListener) pooledScrollView->OnReachingEnd.RemoveListener(endListener);
    endListener = 0;
}

void UITournamentListPage::Show() {
    UIPageBase::Show();
    StartOver();
}

void UITournamentListPage::RefreshData() {
    StartOver();
}

// The generation rises before Load copies it, so answers to earlier requests no longer match.
// canLoadMore has to be forced to true, because a running or failed request leaves it false and
// Load would return at once.
void UITournamentListPage::StartOver() {
    ++generation;
    pageNo = 0;
    if (pooledScrollView) pooledScrollView->ClearData();
    canLoadMore = true;
    Load();
    WalletDataUpdated();
}

void UITournamentListPage::Load() {
    if (!canLoadMore) return;
    // It stays false when there is no client or the request fails, until StartOver sets it again.
    canLoadMore = false;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetTournaments : no REST client");
        return;
    }
    if (pageNo == 0 && UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Models::TournamentListRequest request;
    request.page = pageNo;
    Engine::Ref<UITournamentListPage> self(this);
    // Copied, since a new start or a further page may change the members before the answer comes.
    const int asked = generation;
    const int page = pageNo;
    api->GetTournaments(
        request,
        [self, asked, page](const std::string& body) {
            // Done before the page is checked, so that the loading screen goes even if the page no
            // longer exists.
            HideLoading();
            auto answer = Models::RootResponse<Models::TournamentListResponse>::FromJson(body);
            // A failed answer is logged and leaves the rows as they are; nothing is shown on the
            // page.
            if (!answer || !answer->success || !answer->data) {
                if (answer)
                    Log::Error(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                               " err =" + answer->err_code + "  message = " + answer->msg);
                return;
            }
            if (!self || self->generation != asked || !self->pooledScrollView) return;
            const auto& init = SessionManager::GetInstance().InitData();
            // Missing start-up data counts as real money off. The switch is read when the answer
            // arrives, not when the request is sent.
            const bool realMoney = init && init->enable_rmg;
            auto rows = std::make_shared<Utilities::PoolableList>();
            for (const auto& t : answer->data->tournaments)
                if (realMoney || IsFree(t.template_.entry_fee))
                    rows->push_back(std::make_shared<Models::TournamentInfo>(t));
            // The service's own count decides, not what was kept: an all-paid page still pages on.
            // Set first, so that an append that leaves the list near its end asks for the next page.
            self->canLoadMore = !answer->data->tournaments.empty();
            if (page == 0)
                self->pooledScrollView->LoadData(rows);
            else
                self->pooledScrollView->AddData(*rows);
        },
        [](const std::string& message) {
            Log::Error("GetTournaments failed : " + message);
            HideLoading();
        });
}

void UITournamentListPage::OnReachingEnd() {
    // Tested before the page number moves, so that repeated end events during one request do not
    // skip a page.
    if (!canLoadMore) return;
    ++pageNo;
    Load();
}

// Runs on the controller's wallet event and on each start. Without wallet details the label keeps
// its last text.
void UITournamentListPage::WalletDataUpdated() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    if (!amountLbl || !wallet) return;
    amountLbl->text = "<voffset=4><sprite=0/></voffset> " + LobbyStyle::Amount(wallet->total_balance);
    // The new text may differ in length, so the parent is laid out at once instead of on a later
    // pass.
    if (auto* parent = amountLbl->gameObject()->Parent())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

// The page is told which game to explain through the game id passed as its argument.
void UITournamentListPage::OnHowToPlayButton() {
    if (auto* c = MainViewController::Instance)
        c->ShowPage<std::string>(UIPageType::HOWTOPLAY, std::string(Models::GameIds::ludo_tournament));
}
void UITournamentListPage::OnProfileButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::PROFILE);
}
void UITournamentListPage::OnWalletButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::WALLET);
}
void UITournamentListPage::OnAddMoneyButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::ADDMONEY);
}
void UITournamentListPage::OnHistoryButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage<bool>(UIPageType::GAMEHISTORY, false);
}
void UITournamentListPage::OnSupportButton() {
    // Help is left to the controller, which has its own handler for it.
    if (auto* c = MainViewController::Instance) c->OnSupportButton();
}
void UITournamentListPage::OnBackButton() {
    if (auto* c = MainViewController::Instance) c->HideTopPage();
    // Hide runs even without a controller.
    Hide();
}

}  // namespace Kelmir::UI
