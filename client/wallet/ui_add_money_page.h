// UIAddMoneyPage: takes an amount, asks the service to open a payment order and hands the order's
// checkout address to the host, which runs the checkout and reports the outcome. A paid order
// returns to the home page as the only page; any other outcome keeps the page with the amount
// still typed. The proceed button is live only for an amount of at least 100.
// One order a payment attempt: while its checkout is open the button says so, and a tap shows the
// same checkout again instead of opening a second order; only that order's outcome is taken, once.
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
    ENGINE_REFS_EXTENDS(UIAddMoneyPage, UIPageBase, walletAmount, amountInput, proceedButton, proceedLabel)

public:
    static constexpr float MinimumAmount = 100;
    static constexpr const char* ProceedCaption = "Proceed to pay";
    static constexpr const char* WaitingCaption = "Waiting for payment";

    Engine::Ref<Engine::Text> walletAmount;
    Engine::Ref<Engine::InputField> amountInput;
    Engine::Ref<Engine::Button> proceedButton;
    // The proceed button's caption: ProceedCaption, or WaitingCaption while a checkout is open.
    Engine::Ref<Engine::Text> proceedLabel;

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
    // The service's number of the order whose checkout is open; empty when none is.
    const std::string& OpenOrder() const { return openOrderId; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Hands the open order's checkout to the host; its report comes back under the order's number.
    void LaunchCheckout();

    Engine::ListenerId walletListener = 0;
    // An order request is out: a second tap opens no second order.
    bool requesting = false;
    // The order of this payment attempt, from its answer until its outcome.
    std::string openOrderId;
    std::string openCheckoutUrl;
};

}  // namespace Kelmir::UI
