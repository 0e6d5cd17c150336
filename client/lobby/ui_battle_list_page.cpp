// The battle list: loading, population and its buttons.
#include "client/lobby/ui_battle_list_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/battle_list_request.h"
#include "client/backend/data_models/battle_list_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {
// Loads the battles of one mode and turns them into rows. Show records the mode and calls
// LoadBattles, which clears the old rows, sends the request and hands a good answer to Populate.
// LoadBattles raises the loading screen, so every end of that path must lower it: no client, a
// failed or unwanted answer, the end of Populate, or leaving the page during it. The population
// handle marks a fill in progress, and gameId tells whether an answer is still wanted. The balance
// is refreshed separately, through a listener held while the page is enabled.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}
}  // namespace

void UIBattleListPage::OnEnable() {
    if (auto* controller = MainViewController::Instance) {
        Engine::Ref<UIBattleListPage> self(this);
        walletListener = controller->OnWalletDataUpdated.AddListener([self] {
            if (self) self->WalletDataUpdated();
        });
    }
}

void UIBattleListPage::OnDisable() {
    UIPageBase::OnDisable();
    // A listener id of 0 means none was registered, as when no controller existed in OnEnable.
    if (auto* controller = MainViewController::Instance; controller && walletListener)
        controller->OnWalletDataUpdated.RemoveListener(walletListener);
    walletListener = 0;
    // A population cut short by leaving the page must not leave the loading screen up.
    if (population) HideLoading();
    population.Reset();
}

void UIBattleListPage::Show(std::shared_ptr<const UIIntentBase> data) {
    if (battleItemTemplate) battleItemTemplate->gameObject()->SetActive(false);
    UIPageBase::Show(data);
    // With no string in the intent, gameId becomes empty rather than keeping the mode of the last
    // visit.
    const std::string* id = data ? data->As<std::string>() : nullptr;
    gameId = id ? *id : std::string();
    GameWiseAssets::Apply(gameElements, gameId);
    LoadBattles(gameId);
    WalletDataUpdated();
}

// The id must equal gameId when the answer arrives, or the answer is dropped; Show therefore sets
// gameId before calling this.
void UIBattleListPage::LoadBattles(const std::string& id) {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // An earlier Populate may still be in its final wait; left running, it would hide the loading
    // screen raised for this request.
    if (population) StopRoutine(population);
    population.Reset();
    if (battleItemTemplate) {
        auto* templ = battleItemTemplate->gameObject();
        templ->SetActive(true);
        // The template shares its parent with the rows cloned from it, so it has to be skipped
        // here or nothing would be left to copy.
        for (auto* item : templ->Parent()->GetComponentsInChildren<UIBattleItem>(true))
            if (item != battleItemTemplate.get()) Engine::Destroy(item->gameObject());
        templ->SetActive(false);
    }
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetBattles : no REST client");
        HideLoading();
        return;
    }
    Models::BattleListRequest request;
    request.game_id = id;
    Engine::Ref<UIBattleListPage> self(this);
    // The id is captured by value because Show passes a reference to gameId, which changes with
    // the next mode. Comparing the copy with gameId is what reveals a late answer.
    api->GetBattles(
        request,
        [self, id](const std::string& body) {
            auto answer = Models::RootResponse<Models::BattleListResponse>::FromJson(body);
            // An answer for a mode the page has left since is not shown.
            if (answer && answer->success && answer->data && self && self->gameId == id &&
                self->IsActiveAndEnabled()) {
                // Populate now takes over lowering the loading screen, so this path returns before
                // the HideLoading below.
                self->population = self->StartRoutine(self->Populate(std::move(answer->data->battles)));
                return;
            }
            // A good answer that came too late also ends up here, so the log can read True
            // although no rows were built.
            if (answer)
                Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                          " err =" + answer->err_code + "  message = " + answer->msg);
            HideLoading();
        },
        [](const std::string& message) {
            Log::Error("GetBattles failed : " + message);
            HideLoading();
        });
}

// Takes the list by value so that it lives in the coroutine itself; a reference could outlive the
// answer it came from.
Engine::Routine UIBattleListPage::Populate(std::vector<Models::BattleInfo> battles) {
    const auto& init = SessionManager::GetInstance().InitData();
    // Missing init data counts as real money off. With fees of 0 and 10, only the free battle then
    // gets a row.
    bool realMoney = init && init->enable_rmg;
    if (battleItemTemplate) {
        auto* templ = battleItemTemplate->gameObject();
        for (const auto& battle : battles) {
            if (battle.entry_fee > 0 && !realMoney) continue;
            auto* copy = Engine::Instantiate(*templ, templ->Parent());
            copy->name = "BattleItem" + std::to_string(battle.id);
            if (auto* item = copy->GetComponent<UIBattleItem>()) item->SetData(battle);
        }
        // One rebuild after the loop places all the new rows together.
        if (auto* parent = templ->Parent()) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    }
    // The loading screen stays up for another 0.1 seconds after the rows are built. Leaving the
    // page during this wait is the case OnDisable cleans up.
    co_await Engine::WaitForSeconds(0.1);
    HideLoading();
    // Marks the fill as finished, so a later OnDisable does not hide a loading screen that
    // something else has raised.
    population.Reset();
}

void UIBattleListPage::WalletDataUpdated() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    // Without wallet data the label keeps its present text.
    if (!amountLbl || !wallet) return;
    amountLbl->text = "<voffset=4></voffset> " + LobbyStyle::Amount(wallet->total_balance);
    if (auto* parent = amountLbl->gameObject()->Parent())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void UIBattleListPage::OnHowToPlayButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage<std::string>(UIPageType::HOWTOPLAY, gameId);
}
void UIBattleListPage::OnProfileButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::PROFILE);
}
void UIBattleListPage::OnWalletButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::WALLET);
}
void UIBattleListPage::OnAddMoneyButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::ADDMONEY);
}
void UIBattleListPage::OnHistoryButton() {
    if (auto* c = MainViewController::Instance) c->ShowPage(UIPageType::GAMEHISTORY);
}
void UIBattleListPage::OnSupportButton() {
    if (auto* c = MainViewController::Instance) c->OnSupportButton();
}
void UIBattleListPage::OnBackButton() {
    if (auto* c = MainViewController::Instance) c->HideTopPage();
    Hide();
}

}  // namespace Kelmir::UI
