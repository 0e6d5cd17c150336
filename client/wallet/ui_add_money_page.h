// UIAddMoneyPage: takes an amount, asks the service to open a payment order and hands the order's
// checkout address to the host, which runs the checkout and reports the outcome. A paid order
// returns to the home page as the only page; any other outcome keeps the page with the amount
// still typed. The proceed button is live only for an amount of at least 100.
// Thread safety: main thread only; REST answers and host reports arrive on it.
#pragma once

#include <optional>
#include <string>

#include "client/host/cf_web_payment_response.h"
#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIAddMoneyPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIAddMoneyPage, UIPageBase, walletAmount, amountInput, proceedButton)

public:
    static constexpr float MinimumAmount = 100;

    Engine::Ref<Engine::Text> walletAmount;
    Engine::Ref<Engine::InputField> amountInput;
    Engine::Ref<Engine::Button> proceedButton;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;

    // Writes the total balance from the session's wallet.
    void WalletDataUpdated();
    void OnQuickButton(float amount);
    // Every proceed button leads to the same order and checkout, whatever `isUPI` says.
    void OnProceedButton(bool isUPI);
    void OnAddMoneyResponse(const Native::CFWebPaymentResponse& resp, const std::string& id);
    void OnSupportButton();

    // The amount a text stands for, read as the platform's ordinary number parse does: blanks
    // around it and group separators are allowed. Empty when it is not a number.
    static std::optional<float> ParseAmount(const std::string& text);
    // The proceed rule: not blank, a number, and at least the minimum.
    static bool CanProceed(const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::ListenerId walletListener = 0;
    // An order request is out: a second tap opens no second order.
    bool requesting = false;
};

}  // namespace Kelmir::UI
