// UITransactionDetailPage: one transaction — the header of its row and the service's own
// title/value rows, rebuilt on every show; the invoice of a deposit opens in the browser. A
// withdrawal shows its tracker (requested, in review, then paid with the provider's reference or
// refunded); while it is in review the page asks the service again now and then, so the tracker
// moves on when the payout settles.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/transaction_info.h"
#include "client/shell/ui_page_base.h"
#include "client/wallet/ui_transaction_detail_item.h"
#include "engine/core/routine.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITransactionDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITransactionDetailPage, UIPageBase, detailItemTemplate, icon, date, title, subtitle,
                        amount, failureIndicator, supportBtn, invoiceBtn, withdrawalTracker, requestedStep,
                        reviewStep, outcomeStep)

public:
    // None when the page was shown without a transaction.
    std::shared_ptr<Networking::DataModels::TransactionInfo> _info;
    // Inactive; each detail row is a copy under the same parent.
    Engine::Ref<UITransactionDetailItem> detailItemTemplate;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> subtitle;
    Engine::Ref<Engine::Text> amount;
    Engine::Ref<Engine::GameObject> failureIndicator;
    Engine::Ref<Engine::GameObject> supportBtn;
    // Shown when the transaction has an invoice.
    Engine::Ref<Engine::GameObject> invoiceBtn;
    // The withdrawal tracker: shown for withdrawals only, one text a step.
    Engine::Ref<Engine::GameObject> withdrawalTracker;
    Engine::Ref<Engine::Text> requestedStep;
    Engine::Ref<Engine::Text> reviewStep;
    Engine::Ref<Engine::Text> outcomeStep;
    Engine::Gfx::Color waitingColor;
    Engine::Gfx::Color greenColor;
    Engine::Gfx::Color redColor;
    Engine::Gfx::Color pendingColor;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    using UIPageBase::Show;
    void OnBackButton() override;
    void SetData();
    void ClearAndUpdateDetailItems();
    void OnSupportButton();
    void OnInvoiceButton();
    void SetWithdrawalTracker();
    // Asks the service for the withdrawals again and takes this one's state from the answer.
    void RefreshWithdrawal();

    // How often a withdrawal in review is asked about again.
    static constexpr double TrackerRefreshSeconds = 5;

protected:
    void OnDisable() override;

private:
    Engine::Routine RefreshWhileInReview();
    Engine::RoutineHandle trackerTimer;
};

}  // namespace Kelmir::UI
