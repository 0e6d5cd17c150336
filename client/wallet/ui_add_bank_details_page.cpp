// Adding a payout account: the request and its answer.
#include "client/wallet/ui_add_bank_details_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/add_bank_request.h"
#include "client/backend/data_models/add_upi_request.h"
#include "client/backend/data_models/bank_details_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {

// Sends either a bank account or a UPI ID to the service, as isBankMode says, and reports the
// outcome in a toast. The intent sets the mode, ShowMode picks the panel from it and the submit
// button picks the request from it. Both requests share the submitting flag, the loading screen
// and OnAnswer, which decides from the body whether the details were accepted. A request that
// fails outright skips OnAnswer and shows its message directly.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

std::string TextOf(const Engine::Ref<Engine::InputField>& input) {
    return input ? input->text() : std::string();
}

}  // namespace

void UIAddBankDetailsPage::Show(std::shared_ptr<const UIIntentBase> data) {
    // An intent that is missing or holds no bool leaves the mode as it was. The mode is stored
    // before the base call, so a panel switch made during that call sees the new value.
    if (data)
        if (const bool* bank = data->As<bool>()) isBankMode = *bank;
    UIPageBase::Show(data);
}

void UIAddBankDetailsPage::Show() {
    UIPageBase::Show();
    ShowMode();
}

void UIAddBankDetailsPage::ShowMode() {
    if (bankDetails) bankDetails->SetActive(isBankMode);
    if (upiDetails) upiDetails->SetActive(!isBankMode);
}

void UIAddBankDetailsPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UIAddBankDetailsPage::OnSubmitButtonClick() {
    if (isBankMode)
        SubmitBankData();
    else
        SubmitUPIData();
}

void UIAddBankDetailsPage::SubmitBankData() {
    auto* api = Networking::APIManager::Instance;
    if (!api || submitting) return;
    // A slip in one of the two account numbers would send the winnings elsewhere.
    if (TextOf(accountNo) != TextOf(confirmAccountNo)) {
        // The texts are compared, not their numeric values, so "0123" and "123" count as
        // different. Leaving here, before the loading screen and the flag are touched, means there
        // is nothing to undo.
        UIToast::ShowError("The account numbers do not match.");
        return;
    }
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Models::AddBankRequest request;
    request.account_no = TextOf(accountNo);
    request.holder_name = TextOf(holderName);
    request.ifsc_code = TextOf(ifscCode);
    // Set before the call, so that a callback run during it can clear the flag without being
    // overwritten afterwards.
    submitting = true;
    // The answer can come after the page is gone, so the callbacks hold a Ref and test it before
    // touching the page.
    Engine::Ref<UIAddBankDetailsPage> self(this);
    api->AddBankRequest(
        request,
        [self](const std::string& body) {
            if (self) self->OnAnswer(body, "Bank Details added successfully.");
        },
        [self](const std::string& message) {
            if (self) self->submitting = false;
            Log::Error("AddBankRequest failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIAddBankDetailsPage::SubmitUPIData() {
    auto* api = Networking::APIManager::Instance;
    if (!api || submitting) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Models::AddUpiRequest request;
    request.upi = TextOf(upiAddress);
    submitting = true;
    Engine::Ref<UIAddBankDetailsPage> self(this);
    api->AddUPIRequest(
        request,
        [self](const std::string& body) {
            if (self) self->OnAnswer(body, "UPI address added successfully.");
        },
        [self](const std::string& message) {
            if (self) self->submitting = false;
            Log::Error("AddUPIRequest failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIAddBankDetailsPage::OnAnswer(const std::string& body, const char* added) {
    // Cleared for success and refusal alike, so the user can correct the details and submit again.
    submitting = false;
    auto answer = Models::RootResponse<Models::BankDetailsResponse>::FromJson(body);
    // A readable body is not enough: the service must report success and send the stored details
    // too. Anything else takes the error path and leaves the page open with the typed text.
    if (answer && answer->success && answer->data) {
        UIToast::ShowSuccess(added);
        HideLoading();
        if (auto* controller = MainViewController::Instance) controller->HideTopPage();
        return;
    }
    UIToast::ShowError(answer ? answer->msg : std::string());
    Log::Error("Success: status = false err =" + (answer ? answer->err_code : std::string()) +
               "  message = " + (answer ? answer->msg : std::string()));
    HideLoading();
}

}  // namespace Kelmir::UI
