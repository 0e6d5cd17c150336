// UIAddBankDetailsPage: puts a bank account (holder's name, account number typed twice, IFSC) or
// a UPI ID on file for review. The intent says which (true: bank account). The service checks
// the details; the page checks only that the account number was typed the same twice. On
// success the page closes and the withdrawal page below lists the account with its state.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <memory>

#include "client/shell/ui_page_base.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI {

class UIAddBankDetailsPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIAddBankDetailsPage, UIPageBase, accountNo, confirmAccountNo, ifscCode, holderName,
                        upiAddress, bankDetails, upiDetails)

public:
    Engine::Ref<Engine::InputField> accountNo;
    Engine::Ref<Engine::InputField> confirmAccountNo;
    Engine::Ref<Engine::InputField> ifscCode;
    Engine::Ref<Engine::InputField> holderName;
    Engine::Ref<Engine::InputField> upiAddress;
    Engine::Ref<Engine::GameObject> bankDetails;
    Engine::Ref<Engine::GameObject> upiDetails;
    bool isBankMode = true;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    void Show() override;
    void OnBackButton() override;

    void OnSubmitButtonClick();
    void SubmitBankData();
    void SubmitUPIData();

private:
    void ShowMode();
    // Handles the answer of either request; `added` is the success toast.
    void OnAnswer(const std::string& body, const char* added);

    // A request is out: a second tap sends nothing.
    bool submitting = false;
};

}  // namespace Kelmir::UI
