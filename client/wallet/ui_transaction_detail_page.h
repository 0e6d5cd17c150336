// UITransactionDetailPage: one transaction — the header of its row and the service's own
// title/value rows, rebuilt on every show; the invoice of a deposit opens in the browser.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/transaction_info.h"
#include "client/shell/ui_page_base.h"
#include "client/wallet/ui_transaction_detail_item.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITransactionDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITransactionDetailPage, UIPageBase, detailItemTemplate, icon, date, title, subtitle,
                        amount, failureIndicator, supportBtn, invoiceBtn)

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
};

}  // namespace Kelmir::UI
