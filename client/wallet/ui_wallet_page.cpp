// The wallet page's balances and buttons.
#include "client/wallet/ui_wallet_page.h"

#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

using Networking::Session::SessionManager;

// Shows the balances held by the session and opens the pages around them. Show writes the last
// known wallet and then asks the controller for a new one; the controller's wallet event, heard
// between OnEnable and OnDisable, writes the labels again. The buttons go through the controller
// and do nothing while there is none.
void UIWalletPage::OnEnable() {
    if (auto* controller = MainViewController::Instance) {
        // The listener holds a Ref and tests it, so an event that comes after the page is gone
        // does nothing.
        Engine::Ref<UIWalletPage> self(this);
        walletListener = controller->OnWalletDataUpdated.AddListener([self] {
            if (self) self->WalletDataUpdated();
        });
    }
}

void UIWalletPage::OnDisable() {
    UIPageBase::OnDisable();
    if (auto* controller = MainViewController::Instance; controller && walletListener)
        controller->OnWalletDataUpdated.RemoveListener(walletListener);
    // Zero means no listener, so a second OnDisable removes nothing.
    walletListener = 0;
}

bool UIWalletPage::AddMoneyAllowed() {
    const auto& session = SessionManager::GetInstance();
    const auto& config = session.AppConfig();
    // Without a config, or on a build that is not the Play one, adding money is allowed. A Play
    // build needs init data with enable_rmg set, so missing init data means no.
    if (!config || !config->IsPlayApp()) return true;
    return session.InitData() && session.InitData()->enable_rmg;
}

void UIWalletPage::Show() {
    UIPageBase::Show();
    // Decided again at each Show, as the session's config and init data may have changed since the
    // last one.
    if (addMoneyButton) addMoneyButton->gameObject()->SetActive(AddMoneyAllowed());
    // The last known balances at once; the fetch below brings fresh ones.
    WalletDataUpdated();
    if (auto* controller = MainViewController::Instance) controller->FetchWalletData();
}

void UIWalletPage::WalletDataUpdated() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    // With no wallet yet the labels keep their text rather than show zeros.
    if (!wallet) return;
    auto write = [](Engine::Ref<Engine::Text>& label, float value) {
        if (label) label->text = " " + LobbyStyle::Amount(value);
    };
    write(depositAmount, wallet->main_balance);
    write(winningAmount, wallet->win_balance);
    write(cashbackAmount, wallet->cashback_balance);
    write(bonusAmount, wallet->bonus_balance);
    write(totalAmount, wallet->total_balance);
}

void UIWalletPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UIWalletPage::OnAddMoneyButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::ADDMONEY);
}

void UIWalletPage::OnWithdrawButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::WITHDRAWMONEY);
}

void UIWalletPage::OnTransactionsButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::TRANSACTIONHISTORY);
}

void UIWalletPage::OnTDSDetailsButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::TDSDETAILS);
}

void UIWalletPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
