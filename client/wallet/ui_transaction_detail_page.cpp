// The transaction detail page's binding.
#include "client/wallet/ui_transaction_detail_page.h"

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

void UITransactionDetailPage::Show(std::shared_ptr<const UIIntentBase> data) {
    const Models::TransactionInfo* info = data ? data->As<Models::TransactionInfo>() : nullptr;
    _info = info ? std::make_shared<Models::TransactionInfo>(*info) : nullptr;
    UIPageBase::Show(data);
    SetData();
}

void UITransactionDetailPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UITransactionDetailPage::SetData() {
    const Models::TransactionInfo empty;
    const Models::TransactionInfo& info = _info ? *_info : empty;
    UITransactionItem::Bind(info, date.get(), title.get(), subtitle.get(), amount.get(), icon.get(),
                            failureIndicator.get(), greenColor, redColor, pendingColor);
    if (supportBtn) supportBtn->SetActive(info.show_support_btn);
    if (invoiceBtn) invoiceBtn->SetActive(!info.invoice_link.empty());
    ClearAndUpdateDetailItems();
}

void UITransactionDetailPage::ClearAndUpdateDetailItems() {
    if (!detailItemTemplate) return;
    Engine::GameObject* templateObject = detailItemTemplate->gameObject();
    templateObject->SetActive(false);
    Engine::GameObject* parent = templateObject->Parent();
    if (!parent) return;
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
