// The tax page's amounts.
#include "client/wallet/ui_tds_detail_page.h"

#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"

namespace Kelmir::UI {

using Networking::Session::SessionManager;

void UITdsDetailPage::Show() {
    UIPageBase::Show();
    // The amounts are written again on each show and nothing is fetched here, so they are as fresh
    // as the wallet in the session.
    LoadData();
}

void UITdsDetailPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UITdsDetailPage::LoadData() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    // The blank in front keeps the digits off the rupee sign, which is a separate label in the
    // layout.
    auto write = [](Engine::Ref<Engine::Text>& label, float value) {
        if (label) label->text = " " + LobbyStyle::Amount(value);
    };
    // Without a wallet in the session all four amounts are written as zero, which also replaces
    // figures from an earlier show.
    write(depositAmount, wallet ? wallet->total_deposits : 0);
    write(winningAmount, wallet ? wallet->net_winning : 0);
    write(deductedTdsAmount, wallet ? wallet->deducted_tax : 0);
    write(pendingTdsAmount, wallet ? wallet->deductible_tax : 0);
}

void UITdsDetailPage::OnKycButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::KYCDETAILS);
}

}  // namespace Kelmir::UI
