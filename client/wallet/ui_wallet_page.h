// UIWalletPage: the user's four balances (deposit, winnings, cashback, bonus) and the ways into
// adding money, withdrawing, the transaction history, the tax (TDS) details and support. The
// add-money button is hidden on a Play-store build while real-money play is off.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIWalletPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIWalletPage, UIPageBase, depositAmount, winningAmount, cashbackAmount, bonusAmount,
                        totalAmount, addMoneyButton)

public:
    Engine::Ref<Engine::Text> depositAmount;
    Engine::Ref<Engine::Text> winningAmount;
    Engine::Ref<Engine::Text> cashbackAmount;
    Engine::Ref<Engine::Text> bonusAmount;
    // The sum at the top of the page (the layout's own label).
    Engine::Ref<Engine::Text> totalAmount;
    Engine::Ref<Engine::Button> addMoneyButton;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;

    // Writes the balances from the session's wallet.
    void WalletDataUpdated();
    void OnAddMoneyButton();
    void OnWithdrawButton();
    void OnTransactionsButton();
    void OnTDSDetailsButton();
    void OnSupportButton();

    // Whether this build offers adding money: not on a Play-store build with real money off.
    static bool AddMoneyAllowed();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::ListenerId walletListener = 0;
};

}  // namespace Kelmir::UI
