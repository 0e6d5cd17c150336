// UIWithdrawMoneyPage: takes winnings out to a verified bank account or UPI ID. It shows the
// winnings, the payout accounts on file with their review state (and the way to add one), a live
// summary of tax and charges for the amount being typed (one second after the last key; the last
// request's answer wins, a late answer to an older one is dropped), and sends the withdrawal once
// the player has confirmed the net amount the service quotes for it. A
// player the wallet marks as not allowed to withdraw is sent to the KYC page with the reason.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <optional>
#include <string>

#include "client/backend/data_models/bank_details_response.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ui_page_base.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UIWithdrawMoneyPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIWithdrawMoneyPage, UIPageBase, winAmount, requestAmount, taxableAmount, tdsAmount,
                        chargesAmount, netWithdrawalAmount, bankBtnTitle, bankDetailsTitle, upiBtnTitle,
                        accountsCaption, withdrawMoney, withdrawBtn, bankToggle, upiToggle, addBankBtn,
                        addUpiBtn)

public:
    static constexpr float MinimumAmount = 1;
    static constexpr float MaximumAmount = 25000;
    static constexpr double SummaryDelaySeconds = 1;

    Engine::Ref<Engine::Text> winAmount;
    Engine::Ref<Engine::Text> requestAmount;
    Engine::Ref<Engine::Text> taxableAmount;
    Engine::Ref<Engine::Text> tdsAmount;
    Engine::Ref<Engine::Text> chargesAmount;
    Engine::Ref<Engine::Text> netWithdrawalAmount;
    Engine::Ref<Engine::Text> bankBtnTitle;
    Engine::Ref<Engine::Text> bankDetailsTitle;
    Engine::Ref<Engine::Text> upiBtnTitle;
    // The service's note on the accounts (one under review), when it sends one.
    Engine::Ref<Engine::Text> accountsCaption;
    Engine::Ref<Engine::InputField> withdrawMoney;
    Engine::Ref<Engine::Button> withdrawBtn;
    Engine::Ref<Engine::Toggle> bankToggle;
    Engine::Ref<Engine::Toggle> upiToggle;
    Engine::Ref<Engine::GameObject> addBankBtn;
    Engine::Ref<Engine::GameObject> addUpiBtn;

    // The confirmation on screen, while the player decides.
    Engine::Ref<Popup::GenericPopup> confirmPopup;

    // The last payout accounts the service sent.
    std::optional<Networking::DataModels::BankDetailsResponse> bankDetails;

    using UIPageBase::Show;
    void Show() override;
    void RefreshData() override;
    void OnBackButton() override;

    void setUserData();
    void LoadData();
    void CalculateWithdraw();
    void OnTextChanged(const std::string& val);
    void OnTextChangeEnd(const std::string& val);
    void OnBankToggle(bool isOn);
    void OnUPIToggle(bool isOn);
    void UpdateWithdrawButtonInteractable();
    void OnAddBankAccount();
    void OnLinkUPI();
    void OnSubmitButtonClick();
    // Asks the service for the summary of exactly this withdrawal and shows it for the player to
    // confirm; nothing is sent until they do.
    void ConfirmWithdraw(float amount);
    void ExecuteWithdraw(float amount);

    // "₹{0:00.00}": at least two whole digits and two decimals (5.5 -> "₹05.50").
    static std::string FormatAmount(float value);
    // The amount a text stands for; empty when it is not a number.
    static std::optional<float> ParseAmount(const std::string& text);

private:
    void OnBankDetails(const std::string& body);
    void ShowAccounts(const Networking::DataModels::BankDetailsResponse& details);
    void OnSummary(int request, const std::string& body);
    Engine::Routine SummaryAfterDelay();

    Engine::RoutineHandle summaryTimer;
    // Numbers the summary requests: only the answer to the newest one is shown.
    int summaryRequest = 0;
    // A withdrawal is out: a second tap sends no second one.
    bool withdrawing = false;
    // The confirmation's summary is out: a second tap asks nothing more.
    bool confirming = false;
    // The request id of the last withdrawal whose outcome is unknown (its answer never came), with
    // what it asked for: tapping again for the same withdrawal sends it again under that id.
    std::string unsettledRequestId;
    float unsettledAmount = 0;
    std::string unsettledTo;
};

}  // namespace Kelmir::UI
