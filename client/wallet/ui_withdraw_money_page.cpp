// The withdrawal page: payout accounts, the live summary and the withdrawal.
#include "client/wallet/ui_withdraw_money_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/withdraw_money_request.h"
#include "client/backend/data_models/withdrawal_summary_response.h"
#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/lobby_style.h"
#include "common/digest.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Takes a withdrawal from the typed amount to the service's answer. Opening the page resets it,
// then fetches the payout accounts and a first summary; typing and the toggles ask for further
// summaries, and a running request number decides which answer reaches the labels. Submitting goes
// in order: the amount is checked against the limits, a fresh summary is quoted in a popup, and
// the Yes button there sends the withdrawal. Two flags on the page hold back repeated taps while a
// request is out, and the callbacks test their reference to the page before they touch it.
constexpr const char* Rupee = "\xE2\x82\xB9";

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

void SetText(Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

void SetActive(Engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Component form: switches the whole object the component sits on. A Ref to a GameObject goes
// through the pointer form above, which is why callers pass addBankBtn.get().
template <class T>
void SetActive(Engine::Ref<T>& component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

// 128 random bits as hex: a withdrawal's request id.
std::string NewRequestId() {
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    return Digest::HexText(bytes, sizeof bytes);
}

// Kept apart from On because ShowAccounts hides a toggle without switching it off: the withdraw
// button needs both.
bool Visible(const Engine::Ref<Engine::Toggle>& toggle) {
    return toggle && toggle->gameObject()->ActiveSelf();
}

bool On(const Engine::Ref<Engine::Toggle>& toggle) {
    return toggle && toggle->isOn();
}

}  // namespace

std::string UIWithdrawMoneyPage::FormatAmount(float value) {
    char text[48];
    const double v = static_cast<double>(value);
    // The width of 5 counts the point and both decimals, so 5.5 gives 05.50 while 1234.5 stays
    // 1234.50. The sign is written apart from the padded number: -5.5 becomes -05.50, with the
    // rupee sign in front of the minus. The largest float has 39 whole digits, which still fits in
    // 48 bytes.
    std::snprintf(text, sizeof text, "%s%05.2f", v < 0 ? "-" : "", std::fabs(v));
    return std::string(Rupee) + text;
}

std::optional<float> UIWithdrawMoneyPage::ParseAmount(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // Blank text has nothing to trim to. The callers decide what an empty result means: the
    // summary takes 0, the submit button shows an error.
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const std::string number = text.substr(first, last - first + 1);
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot use, so it must have reached the end of the
    // trimmed text: 12.5 with spaces around it is taken, 12abc is not. The finite check refuses
    // inf, nan and numbers too large for a float.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void UIWithdrawMoneyPage::Show() {
    UIPageBase::Show();
    setUserData();
}

void UIWithdrawMoneyPage::RefreshData() {
    setUserData();
}

void UIWithdrawMoneyPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UIWithdrawMoneyPage::setUserData() {
    if (withdrawBtn) withdrawBtn->interactable = false;
    // Set without notifying, so clearing the field does not start OnTextChanged's timer. A timer
    // left from earlier typing is stopped next, because CalculateWithdraw below asks at once.
    if (withdrawMoney) withdrawMoney->SetTextWithoutNotify("");
    if (summaryTimer) StopRoutine(summaryTimer);
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    SetText(winAmount, std::string(Rupee) + LobbyStyle::Amount(wallet ? wallet->win_balance : 0));
    LoadData();
    CalculateWithdraw();
}

void UIWithdrawMoneyPage::LoadData() {
    auto* api = Networking::APIManager::Instance;
    if (!api) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Engine::Ref<UIWithdrawMoneyPage> self(this);
    api->GetBankDetails(
        [self](const std::string& body) {
            if (self) {
                self->OnBankDetails(body);
            } else {
                HideLoading();
            }
        },
        [](const std::string& message) {
            Log::Error("GetBankDetails failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIWithdrawMoneyPage::OnBankDetails(const std::string& body) {
    auto answer = Models::RootResponse<Models::BankDetailsResponse>::FromJson(body);
    if (!answer || !answer->success || !answer->data) {
        Log::Error("Success: status = " + std::string(answer && answer->success ? "true" : "false") +
                   " err =" + (answer ? answer->err_code : std::string()) +
                   "  message = " + (answer ? answer->msg : ""));
        HideLoading();
        return;
    }
    bankDetails = *answer->data;
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    if (wallet && !wallet->can_withdrawal) {
        // Withdrawing needs the KYC first: this page gives way to the KYC page and its reason.
        HideLoading();
        if (auto* controller = MainViewController::Instance) {
            // This page is taken off before the KYC page is put on: HideTopPage acts on the top
            // page, so the other order would remove the KYC page.
            controller->HideTopPage();
            controller->ShowPage(UIPageType::KYCDETAILS);
        }
        UIToast::ShowWarning(wallet->withdrawal_error);
        // The KYC page's own loading screen stays up until its profile arrives.
        UpdateWithdrawButtonInteractable();
        return;
    }
    ShowAccounts(*bankDetails);
    HideLoading();
    // Has to follow ShowAccounts, which decides which toggles are visible; a toggle that is on but
    // hidden does not count.
    UpdateWithdrawButtonInteractable();
}

// The bank account and the UPI ID are handled alike, each in one of three states. PENDING offers
// the add button and hides the toggle; VERIFIED shows the account with its toggle; another status
// is shown in brackets beside the account, without a toggle, so that account cannot be picked.
void UIWithdrawMoneyPage::ShowAccounts(const Models::BankDetailsResponse& details) {
    if (details.bank_status == "PENDING") {
        SetActive(addBankBtn.get(), true);
        SetActive(bankDetailsTitle, false);
        SetText(bankBtnTitle, "Add Bank Details");
        SetActive(bankToggle, false);
    } else {
        SetText(bankDetailsTitle, "A/C:" + details.account_no + "|" + details.ifsc_code + " ");
        SetText(bankBtnTitle, "Name: " + details.holder_name + " (" + details.bank_status + ")");
        SetActive(addBankBtn.get(), false);
        SetActive(bankDetailsTitle, true);
        const bool verified = details.bank_status == "VERIFIED";
        if (verified) SetText(bankBtnTitle, "Name: " + details.holder_name);
        SetActive(bankToggle, verified);
    }
    if (details.upi_status == "PENDING") {
        SetText(upiBtnTitle, "Link UPI ID");
        SetActive(addUpiBtn.get(), true);
        SetActive(upiToggle, false);
    } else {
        SetText(upiBtnTitle, details.upi + " (" + details.upi_status + ")");
        SetActive(addUpiBtn.get(), false);
        const bool verified = details.upi_status == "VERIFIED";
        if (verified) SetText(upiBtnTitle, details.upi);
        SetActive(upiToggle, verified);
    }
    if (accountsCaption) {
        accountsCaption->text = details.caption;
        accountsCaption->gameObject()->SetActive(!details.caption.empty());
    }
}

void UIWithdrawMoneyPage::OnTextChanged(const std::string& /*val*/) {
    // Each key restarts the wait: one request goes out a second after the last one.
    if (summaryTimer) StopRoutine(summaryTimer);
    summaryTimer = StartRoutine(SummaryAfterDelay());
}

void UIWithdrawMoneyPage::OnTextChangeEnd(const std::string& /*val*/) {}

// The text is read when the wait ends, not when the key was pressed, so 1, 10, 100 typed quickly
// ask once, for 100.
Engine::Routine UIWithdrawMoneyPage::SummaryAfterDelay() {
    co_await Engine::WaitForSeconds(SummaryDelaySeconds);
    CalculateWithdraw();
}

void UIWithdrawMoneyPage::OnBankToggle(bool isOn) {
    // At most one payout account is chosen. The other toggle is cleared without notifying, since
    // its own handler would send a second summary request for the same tap.
    if (isOn && upiToggle && upiToggle->isOn()) upiToggle->SetIsOnWithoutNotify(false);
    UpdateWithdrawButtonInteractable();
    CalculateWithdraw();
}

void UIWithdrawMoneyPage::OnUPIToggle(bool isOn) {
    if (isOn && bankToggle && bankToggle->isOn()) bankToggle->SetIsOnWithoutNotify(false);
    UpdateWithdrawButtonInteractable();
    CalculateWithdraw();
}

void UIWithdrawMoneyPage::UpdateWithdrawButtonInteractable() {
    if (!withdrawBtn) return;
    withdrawBtn->interactable =
        (On(bankToggle) && Visible(bankToggle)) || (On(upiToggle) && Visible(upiToggle));
}

void UIWithdrawMoneyPage::CalculateWithdraw() {
    auto* api = Networking::APIManager::Instance;
    if (!api) return;
    Models::WithdrawMoneyRequest request;
    // Unreadable or empty text counts as 0 here, so a half-typed amount still gets a summary
    // instead of an error; OnSubmitButtonClick is the place that complains.
    request.amount = withdrawMoney ? ParseAmount(withdrawMoney->text()).value_or(0) : 0;
    request.to = On(bankToggle) ? "BANK" : On(upiToggle) ? "UPI" : "";
    // Numbers are handed out in order and the newest stays in summaryRequest. If 4 asks for 100
    // and 5 for 200, a late answer to 4 no longer equals 5 and is dropped, whether it succeeded or
    // failed.
    const int number = ++summaryRequest;
    Engine::Ref<UIWithdrawMoneyPage> self(this);
    api->WithdrawSummary(
        request,
        [self, number](const std::string& body) {
            if (self) self->OnSummary(number, body);
        },
        [self, number](const std::string& message) {
            if (!self || number != self->summaryRequest) return;
            Log::Error("WithdrawSummary failed : " + message);
            UIToast::ShowError(message);
        });
}

void UIWithdrawMoneyPage::OnSummary(int request, const std::string& body) {
    // An answer to an older request than the newest is out of date: the newest one decides.
    if (request != summaryRequest) return;
    auto answer = Models::RootResponse<Models::WithdrawalSummaryResponse>::FromJson(body);
    if (answer && answer->success && answer->data) {
        const auto& s = *answer->data;
        SetText(winAmount, FormatAmount(s.balance));
        SetText(requestAmount, std::string(Rupee) + s.requested_amount);
        SetText(taxableAmount, FormatAmount(s.taxable_amount));
        SetText(tdsAmount, FormatAmount(s.tax));
        SetText(chargesAmount, FormatAmount(s.charges));
        SetText(netWithdrawalAmount, FormatAmount(s.net_amount));
        return;
    }
    Log::Error("Success: status = false err =" + (answer ? answer->err_code : std::string()) +
               "  message = " + (answer ? answer->msg : std::string()));
    UIToast::ShowError(answer ? answer->msg : std::string());
    // After a refusal the labels go to ₹00.00, so no figures of an earlier amount stay beside the
    // new one.
    for (auto* label :
         {&winAmount, &requestAmount, &taxableAmount, &tdsAmount, &chargesAmount, &netWithdrawalAmount})
        SetText(*label, FormatAmount(0));
}

// Both payout kinds are added on the same page; the flag tells it which: true for a bank account,
// false for a UPI ID.
void UIWithdrawMoneyPage::OnAddBankAccount() {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::ADDBANKDETAILS, true);
}

void UIWithdrawMoneyPage::OnLinkUPI() {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::ADDBANKDETAILS, false);
}

void UIWithdrawMoneyPage::OnSubmitButtonClick() {
    auto amount = withdrawMoney ? ParseAmount(withdrawMoney->text()) : std::nullopt;
    if (!amount) {
        UIToast::ShowError("Please enter valid amount.");
        return;
    }
    // Both limits are inclusive: 1 and 25000 pass, 0.99 and 25000.5 do not. Negative amounts fall
    // under the minimum as well.
    if (*amount < MinimumAmount) {
        UIToast::ShowError("Withdraw amount cannot be less then 1\xE2\x82\xB9.");
        return;
    }
    if (*amount > MaximumAmount) {
        UIToast::ShowError("Withdraw amount cannot be greater then 25,000\xE2\x82\xB9.");
        return;
    }
    ConfirmWithdraw(*amount);
}

void UIWithdrawMoneyPage::ConfirmWithdraw(float amount) {
    auto* api = Networking::APIManager::Instance;
    // Two separate guards: confirming covers the wait for the quote, withdrawing the wait for the
    // withdrawal itself. Either one makes a further tap do nothing.
    if (!api || withdrawing || confirming) return;
    // The labels may show an older amount's summary: the confirmation quotes this one afresh.
    Models::WithdrawMoneyRequest request;
    request.amount = amount;
    request.to = On(bankToggle) ? "BANK" : On(upiToggle) ? "UPI" : "";
    // Both callbacks have to clear this again, or the page would take no further submit.
    confirming = true;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Engine::Ref<UIWithdrawMoneyPage> self(this);
    // Used for wording the last line of the popup. The amount is captured by value below, so the
    // Yes button sends the quoted one and not whatever the field holds by then.
    const std::string to = request.to;
    api->WithdrawSummary(
        request,
        [self, amount, to](const std::string& body) {
            HideLoading();
            if (!self) return;
            self->confirming = false;
            auto answer = Models::RootResponse<Models::WithdrawalSummaryResponse>::FromJson(body);
            if (!answer || !answer->success || !answer->data) {
                Log::Error("Confirm withdrawal: summary refused, message = " +
                           (answer ? answer->msg : std::string()));
                UIToast::ShowError(answer && !answer->msg.empty()
                                       ? answer->msg
                                       : std::string("Something went wrong, please try again."));
                return;
            }
            const auto& s = *answer->data;
            const std::string message = "Amount " + std::string(Rupee) + s.requested_amount + "\nTax (TDS) " +
                                        FormatAmount(s.tax) + "\nCharges " + FormatAmount(s.charges) +
                                        "\nYou receive " + FormatAmount(s.net_amount) +
                                        (to == "BANK"  ? " in your bank account"
                                         : to == "UPI" ? " on your UPI ID"
                                                       : "");
            auto* popup = Popup::GenericPopup::Instance
                              ? Popup::GenericPopup::Instance->Build("Confirm withdrawal", message, true)
                              : nullptr;
            if (!popup) {
                UIToast::ShowError("Something went wrong, please try again.");
                return;
            }
            self->confirmPopup = popup;
            popup
                ->SetYesButton("Withdraw",
                               [self, amount] {
                                   if (self) self->ExecuteWithdraw(amount);
                               })
                ->SetNoButton("Cancel", nullptr)
                ->ShowPopup(true);
        },
        [self](const std::string& message) {
            HideLoading();
            if (self) self->confirming = false;
            Log::Error("Confirm withdrawal: summary failed : " + message);
            UIToast::ShowError(message);
        });
}

void UIWithdrawMoneyPage::ExecuteWithdraw(float amount) {
    auto* api = Networking::APIManager::Instance;
    if (!api || withdrawing) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    auto usable = [](const Engine::Ref<Engine::Toggle>& t) {
        return Visible(t) && t->IsInteractable() && t->isOn();
    };
    Models::WithdrawMoneyRequest request;
    request.amount = amount;
    request.to = usable(bankToggle) ? "BANK" : usable(upiToggle) ? "UPI" : "NONE";
    // An id still held means the last try got no answer. Repeating 500 to BANK reuses that id; 600
    // to BANK or 500 to UPI is another withdrawal and gets a new one. Comparing the floats exactly
    // is enough, as the same text parses to the same value.
    if (unsettledRequestId.empty() || unsettledAmount != amount || unsettledTo != request.to) {
        unsettledRequestId = NewRequestId();
        unsettledAmount = amount;
        unsettledTo = request.to;
    }
    request.request_id = unsettledRequestId;
    // Set before the call goes out and cleared in both callbacks; while it is set, ConfirmWithdraw
    // and this method return at once.
    withdrawing = true;
    Engine::Ref<UIWithdrawMoneyPage> self(this);
    api->WithdrawMoney(
        request,
        [self](const std::string& body) {
            if (self) {
                self->withdrawing = false;
                // The service answered: whatever it said, the next tap is a new withdrawal.
                self->unsettledRequestId.clear();
            }
            HideLoading();
            auto answer = Models::RootResponse<>::FromJson(body);
            if (answer && answer->success) {
                UIToast::ShowSuccess(answer->msg);
                if (auto* controller = MainViewController::Instance) {
                    // The winnings shown below this page are out of date now.
                    controller->FetchWalletData();
                    controller->HideTopPage();
                }
                return;
            }
            Log::Error("Success: status = false err =" + (answer ? answer->err_code : std::string()) +
                       "  message = " + (answer ? answer->msg : std::string()));
            UIToast::ShowError(answer ? answer->msg : std::string("Something went wrong, please try again."));
        },
        [self](const std::string& message) {
            // The id is kept on this path, since the withdrawal may have gone through although no
            // answer came; that is what makes the next try a repeat.
            if (self) self->withdrawing = false;
            Log::Error("WithdrawMoney failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

}  // namespace Kelmir::UI
