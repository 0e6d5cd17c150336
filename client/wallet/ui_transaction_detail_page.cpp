// The transaction detail page's binding.
#include "client/wallet/ui_transaction_detail_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/get_transactions_request.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/transaction_list_response.h"
#include "client/host/host_channel.h"
#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "client/wallet/ui_transaction_item.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

// Shows one transaction: Show copies the record out of the intent, and SetData fills the header,
// buttons, tracker and detail rows from that copy. For a withdrawal not yet settled, a timed
// routine, a backend request and SetData form a cycle: wait, ask for the withdrawals, swap in the
// fresh record, draw again, wait again. The cycle ends when the state becomes PAID or REFUNDED, or
// when the page is disabled. Answers arrive late, so the callbacks first check that the page still
// exists and, before using a record, that it still shows the same transaction.
void UITransactionDetailPage::Show(std::shared_ptr<const UIIntentBase> data) {
    const Models::TransactionInfo* info = data ? data->As<Models::TransactionInfo>() : nullptr;
    // Without a record in the intent the previous one is cleared, so an earlier transaction cannot
    // stay on the page.
    _info = info ? std::make_shared<Models::TransactionInfo>(*info) : nullptr;
    UIPageBase::Show(data);
    SetData();
}

void UITransactionDetailPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UITransactionDetailPage::SetData() {
    // With no transaction, a default record goes through the same binding, which overwrites what
    // the widgets showed before.
    const Models::TransactionInfo empty;
    const Models::TransactionInfo& info = _info ? *_info : empty;
    UITransactionItem::Bind(info, date.get(), title.get(), subtitle.get(), amount.get(), icon.get(),
                            failureIndicator.get(), greenColor, redColor, pendingColor);
    if (supportBtn) supportBtn->SetActive(info.show_support_btn);
    if (invoiceBtn) invoiceBtn->SetActive(!info.invoice_link.empty());
    SetWithdrawalTracker();
    ClearAndUpdateDetailItems();
}

void UITransactionDetailPage::SetWithdrawalTracker() {
    // No record counts as an empty state, so the early return below also guards every later use of
    // _info.
    const std::string state = _info ? _info->withdrawal_state : std::string();
    if (withdrawalTracker) withdrawalTracker->SetActive(!state.empty());
    // The old wait is stopped before the early return, so a page reused for another kind of
    // transaction does not keep polling.
    if (trackerTimer) StopRoutine(trackerTimer);
    if (state.empty()) return;
    // Compared exactly as written: any other non-empty state counts as in review and keeps the
    // polling going.
    const bool settled = state == "PAID" || state == "REFUNDED";
    auto step = [](Engine::Ref<Engine::Text>& label, const std::string& text, Engine::Gfx::Color color) {
        if (!label) return;
        label->text = text;
        label->color = color;
    };
    step(requestedStep, "Requested \xC2\xB7 " + _info->requested_at, greenColor);
    step(reviewStep, settled ? "Reviewed" : "In review: the payout is on its way",
         settled ? greenColor : pendingColor);
    if (state == "PAID")
        step(outcomeStep,
             "Paid \xC2\xB7 Reference " + _info->payout_reference + " \xC2\xB7 " + _info->settled_at,
             greenColor);
    else if (state == "REFUNDED")
        step(outcomeStep, "Refunded to your winnings \xC2\xB7 " + _info->settled_at, redColor);
    else
        step(outcomeStep, "Paid", waitingColor);
    // Until the payout settles the page asks again now and then: the tracker moves on by itself.
    if (!settled && gameObject()->ActiveInHierarchy()) trackerTimer = StartRoutine(RefreshWhileInReview());
}

// Waits once and asks once. The answer's handler starts the next wait, so a slow answer delays the
// next request instead of overlapping it.
Engine::Routine UITransactionDetailPage::RefreshWhileInReview() {
    co_await Engine::WaitForSeconds(TrackerRefreshSeconds);
    RefreshWithdrawal();
}

void UITransactionDetailPage::RefreshWithdrawal() {
    auto* api = Networking::APIManager::Instance;
    if (!api || !_info || _info->withdrawal_state.empty()) return;
    Models::GetTransactionsRequest request;
    request.page = 0;
    request.type = "WITHDRAWAL";
    request.date_type = "ALL";
    const int id = _info->transaction_id;
    Engine::Ref<UITransactionDetailPage> self(this);
    api->GetTransactions(
        request,
        [self, id](const std::string& body) {
            // An answer for a transaction no longer shown is dropped without a new wait; showing
            // the other one has already set up its own timer if it needs one.
            if (!self || !self->_info || self->_info->transaction_id != id) return;
            auto answer = Models::RootResponse<Models::TransactionListResponse>::FromJson(body);
            if (answer && answer->success && answer->data)
                for (const auto& row : answer->data->transactions)
                    if (row.transaction_id == id) {
                        self->_info = std::make_shared<Models::TransactionInfo>(row);
                        // SetData starts the next wait itself while the state is unsettled, hence
                        // the return past the restart below.
                        self->SetData();
                        return;
                    }
            // Not in the answer or refused: ask again later.
            if (self->gameObject()->ActiveInHierarchy())
                self->trackerTimer = self->StartRoutine(self->RefreshWhileInReview());
        },
        [self](const std::string& message) {
            Engine::Log::Warning("Withdrawal tracker: " + message);
            if (self && self->gameObject()->ActiveInHierarchy())
                self->trackerTimer = self->StartRoutine(self->RefreshWhileInReview());
        });
}

void UITransactionDetailPage::OnDisable() {
    UIPageBase::OnDisable();
    // A request already sent is not cancelled here; its handlers start no new wait while the page
    // is inactive.
    if (trackerTimer) StopRoutine(trackerTimer);
}

void UITransactionDetailPage::ClearAndUpdateDetailItems() {
    if (!detailItemTemplate) return;
    Engine::GameObject* templateObject = detailItemTemplate->gameObject();
    templateObject->SetActive(false);
    Engine::GameObject* parent = templateObject->Parent();
    if (!parent) return;
    // Inactive rows are included in the search. The template is kept, as are rows nested deeper
    // than this parent.
    for (auto* row : parent->GetComponentsInChildren<UITransactionDetailItem>(true))
        if (row != detailItemTemplate.get() && row->gameObject()->Parent() == parent)
            Engine::Destroy(row->gameObject());
    if (_info)
        for (const auto& item : _info->items) {
            if (auto* row = Engine::Instantiate(*detailItemTemplate, parent)) row->SetData(item);
        }
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    Utilities::HeightAdjuster::UpdateAllHeights();
}

void UITransactionDetailPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

void UITransactionDetailPage::OnInvoiceButton() {
    if (!_info || _info->invoice_link.empty()) return;
    // Only web addresses leave for the browser.
    const std::string& link = _info->invoice_link;
    if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) {
        Engine::Log::Warning("Invoice link refused: not a web address");
        return;
    }
    if (auto* host = Native::HostChannel::Current()) host->OpenURL(link);
}

}  // namespace Kelmir::UI
