// The add-money flow: the proceed rule, the order request, the host's checkout and its outcome.
#include "client/wallet/ui_add_money_page.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/add_money_request.h"
#include "client/backend/data_models/add_money_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Turns a typed amount into a payment. A tap on proceed parses the text and posts an order
// request; the answer's order number and checkout address are kept in the page, and LaunchCheckout
// passes them to the host. `requesting` covers the wait for the answer and `openOrderId` the time
// from there to the outcome, so a second order cannot start in either. OnAddMoneyResponse clears
// the order, then refreshes the wallet. Update derives the button's state and caption from the
// same fields on each pass, so no other step has to set them.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

void UIAddMoneyPage::OnEnable() {
    if (auto* controller = MainViewController::Instance) {
        Engine::Ref<UIAddMoneyPage> self(this);
        walletListener = controller->OnWalletDataUpdated.AddListener([self] {
            if (self) self->WalletDataUpdated();
        });
    }
}

void UIAddMoneyPage::OnDisable() {
    UIPageBase::OnDisable();
    // An id of 0 means no listener is held, so a disable without an earlier registration removes
    // nothing.
    if (auto* controller = MainViewController::Instance; controller && walletListener)
        controller->OnWalletDataUpdated.RemoveListener(walletListener);
    walletListener = 0;
}

void UIAddMoneyPage::Update() {
    UIPageBase::Update();
    // While a checkout is open the button stays live whatever the field holds, because a tap then
    // reopens that checkout and does not read the amount.
    const bool waiting = !openOrderId.empty();
    if (proceedButton && amountInput)
        proceedButton->interactable = waiting || CanProceed(amountInput->text());
    if (proceedLabel) proceedLabel->text = waiting ? WaitingCaption : ProceedCaption;
}

void UIAddMoneyPage::Show() {
    UIPageBase::Show();
    // The balance the session already holds is written at once; a fresh one follows when
    // OnWalletDataUpdated fires.
    WalletDataUpdated();
    if (auto* controller = MainViewController::Instance) controller->FetchWalletData();
}

void UIAddMoneyPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UIAddMoneyPage::WalletDataUpdated() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    // Without a wallet in the session the label keeps the text it had.
    if (walletAmount && wallet) walletAmount->text = " " + LobbyStyle::Amount(wallet->total_balance);
}

void UIAddMoneyPage::OnQuickButton(float amount) {
    // The field gets formatted text, which ParseAmount can read back even when grouped: "1,000"
    // gives 1000.
    if (amountInput) amountInput->SetText(LobbyStyle::Amount(amount));
}

// Checks the text by hand while copying it without commas into `number`, then lets strtof convert
// the copy. " 1,500.50 " becomes "1500.50" and gives 1500.5; "12abc" stops at the "a", short of
// the end, and gives nothing.
std::optional<float> UIAddMoneyPage::ParseAmount(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    // Sign, digits with group separators, a decimal point, digits, an exponent.
    std::string number;
    size_t i = first;
    if (i < last && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    // Commas are dropped wherever they stand before the point, so "1,0,0" reads as 100. After the
    // point a comma ends the digits, and "1.5,0" is refused by the end check below.
    for (; i < last && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i) {
        if (text[i] == ',') continue;
        number += text[i];
        digits = true;
    }
    if (i < last && text[i] == '.') {
        number += text[i++];
        for (; i < last && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            number += text[i];
            digits = true;
        }
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, while "-", "," and "."
    // stop here.
    if (!digits) return std::nullopt;
    if (i < last && (text[i] == 'e' || text[i] == 'E')) {
        number += text[i++];
        if (i < last && (text[i] == '+' || text[i] == '-')) number += text[i++];
        bool exponent = false;
        for (; i < last && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            number += text[i];
            exponent = true;
        }
        // An exponent mark needs digits after it, so "1e" and "1e+" are no numbers.
        if (!exponent) return std::nullopt;
    }
    if (i != last) return std::nullopt;
    char* end = nullptr;
    float value = std::strtof(number.c_str(), &end);
    // strtof follows the C locale's decimal point, so a conversion that stops early is refused
    // rather than cut short. The finite check catches overflow: "1e99" is too large for a float
    // and comes back as infinity.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool UIAddMoneyPage::CanProceed(const std::string& text) {
    // An empty text skips the loop and so counts as blank.
    bool blank = true;
    for (char c : text) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (blank) return false;
    auto value = ParseAmount(text);
    // The bound is inclusive: "100" passes and "99.99" does not. Negative amounts parse but fail
    // here.
    return value && *value >= MinimumAmount;
}

void UIAddMoneyPage::OnProceedButton(bool /*isUPI*/) {
    if (!amountInput || requesting) return;
    if (!openOrderId.empty()) {
        // The attempt's checkout is still open (a closed browser tab, say): show it again.
        Log::Info("AddMoneyRequest : order " + openOrderId + " is still open; showing its checkout again");
        LaunchCheckout();
        return;
    }
    auto amount = ParseAmount(amountInput->text());
    if (!amount) return;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("AddMoneyRequest : no REST client");
        return;
    }
    Models::AddMoneyRequest request;
    request.amount = *amount;
    // Set before the call, so that either callback can clear it whenever it runs.
    requesting = true;
    // The order request is short but real money hangs on it: the blocker keeps a second tap out.
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Engine::Ref<UIAddMoneyPage> self(this);
    api->AddMoneyRequest(
        request,
        [self](const std::string& body) {
            // Cleared before the answer is judged, so every failure path below leaves the button
            // usable. The blocker and the toasts do not depend on the page still existing.
            if (self) self->requesting = false;
            HideLoading();
            auto answer = Models::RootResponse<Models::AddMoneyResponse>::FromJson(body);
            if (!answer) {
                UIToast::ShowError("Something went wrong, please try again.");
                return;
            }
            // Success without data counts as a failure too, since there would be no order to open.
            if (!answer->success || !answer->data) {
                UIToast::ShowError(answer->msg);
                return;
            }
            if (!self) return;
            self->openOrderId = std::to_string(answer->data->id);
            self->openCheckoutUrl = answer->data->checkout_url;
            self->LaunchCheckout();
        },
        [self](const std::string& message) {
            if (self) self->requesting = false;
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIAddMoneyPage::LaunchCheckout() {
    Engine::Ref<UIAddMoneyPage> self(this);
    // The report carries its own copy of the number, as `openOrderId` may have changed by then;
    // OnAddMoneyResponse compares the two.
    const std::string id = openOrderId;
    Native::NativePlatformCommunicator::LaunchCashfreeWeb(
        openCheckoutUrl, [self, id](const Native::CFWebPaymentResponse& result) {
            if (self) self->OnAddMoneyResponse(result, id);
        });
}

void UIAddMoneyPage::OnAddMoneyResponse(const Native::CFWebPaymentResponse& resp, const std::string& id) {
    Log::Info("OnAddMoneyResponse : order " + id + " txStatus = " + resp.txStatus);
    // Only the open order's first outcome counts: a repeated report changes nothing.
    if (id.empty() || id != openOrderId) {
        Log::Warning("OnAddMoneyResponse : order " + id + " is not the open one; ignored");
        return;
    }
    // Cleared before anything else happens, so a second report of this order no longer matches and
    // the next tap requests a new order.
    openOrderId.clear();
    openCheckoutUrl.clear();
    std::string status = resp.txStatus;
    // Makes the comparison ignore case, so "Success" counts as "SUCCESS".
    for (auto& c : status) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto* controller = MainViewController::Instance;
    if (status == "SUCCESS") {
        UIToast::ShowSuccess("Your order has been successfully initiated");
        if (controller) controller->FetchWalletData();
        HideLoading();
        if (controller) controller->SetRootAndShow(UIPageType::HOME);
        return;
    }
    // Any other status, an empty one included, ends here. The order is closed all the same, but
    // the amount field is not touched, so a retry starts from the same amount.
    UIToast::ShowError("Something went wrong, kindly contact admin.");
    HideLoading();
    if (controller) controller->FetchWalletData();
}

void UIAddMoneyPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
