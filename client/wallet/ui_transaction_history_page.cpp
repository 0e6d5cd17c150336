// The transaction history's paging and filters.
#include "client/wallet/ui_transaction_history_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/get_transactions_request.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/transaction_list_response.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {

// Loads the wallet's transactions page by page into the pooled list and restarts from the first
// page when a filter changes. Show, OnToggleChange and OnApplyButton set pageNo to 0 and
// canLoadMore to true before calling LoadData, while the list's end event continues from the
// stored cursor. canLoadMore is both the "more rows exist" flag and the lock against a second
// request. requestGeneration ties each answer to the latest request, so an older one cannot fill
// the list.
void ShowLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
}

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

void UITransactionHistoryPage::Start() {
    // Without a list endListener stays 0, which OnDestroy takes as nothing to remove.
    if (!pooledScrollView) return;
    Engine::Ref<UITransactionHistoryPage> self(this);
    endListener = pooledScrollView->OnReachingEnd.AddListener([self] {
        if (self) self->PooledScrollView_OnReachingEnd();
    });
}

void UITransactionHistoryPage::OnDestroy() {
    if (pooledScrollView && endListener) pooledScrollView->OnReachingEnd.RemoveListener(endListener);
}

void UITransactionHistoryPage::Show() {
    UIPageBase::Show();
    if (filterPopup) filterPopup->gameObject()->SetActive(false);
    // Selected without notice, so OnToggleChange does not run and the page sends one request, from
    // the LoadData below. dateType is not reset, so an earlier time filter still applies.
    SetToggleButton("ALL");
    transactionType = "ALL";
    pageNo = 0;
    if (pooledScrollView) pooledScrollView->ClearData();
    // An earlier request may have left this false, and LoadData would then return at once.
    canLoadMore = true;
    LoadData();
}

void UITransactionHistoryPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UITransactionHistoryPage::LoadData() {
    if (!canLoadMore) return;
    // No second request while one runs; an answer or a failure decides what comes next.
    canLoadMore = false;
    const int page = pageNo;
    // Page and generation are captured by value, so the callbacks compare the request they belong
    // to with the current one. If request 4 is running when the filter changes, request 5 raises
    // the counter and the answer to 4 no longer matches.
    const int generation = ++requestGeneration;
    // Only a first page clears the list and shows the loading screen; later pages are appended
    // while the existing rows stay readable.
    if (page == 0) {
        if (pooledScrollView) pooledScrollView->ClearData();
        if (emptyMessage) emptyMessage->gameObject()->SetActive(false);
        ShowLoading();
    }
    auto* api = Networking::APIManager::Instance;
    // This return leaves canLoadMore false, so reaching the end of the list does not try again;
    // showing the page anew or changing a filter does.
    if (!api) {
        Log::Error("GetTransactions : no REST client");
        HideLoading();
        return;
    }
    Models::GetTransactionsRequest request;
    request.page = page;
    request.type = transactionType;
    request.date_type = dateType;
    Engine::Ref<UITransactionHistoryPage> self(this);
    api->GetTransactions(
        request,
        [self, page, generation](const std::string& body) {
            HideLoading();
            if (!self || generation != self->requestGeneration) return;
            auto answer = Models::RootResponse<Models::TransactionListResponse>::FromJson(body);
            // An unreadable body, a refusal and a missing payload end alike. canLoadMore stays
            // false here too, so scrolling does not repeat the request.
            if (!answer || !answer->success || !answer->data) {
                Log::Info("GetTransactions refused: " +
                          (answer ? answer->msg : std::string("unreadable answer")));
                // Over an empty first page the reason says why nothing shows.
                if (page == 0 && self->emptyMessage) {
                    self->emptyMessage->text =
                        answer && !answer->msg.empty() ? answer->msg : "Transactions could not be loaded";
                    self->emptyMessage->gameObject()->SetActive(true);
                }
                return;
            }
            const auto& data = *answer->data;
            // Each entry is copied into a shared object of its own, because the parsed answer ends
            // with this callback while the list keeps the rows. UITransactionItem::SetData casts
            // them back to TransactionInfo.
            auto rows = std::make_shared<Utilities::PoolableList>();
            for (const auto& info : data.transactions)
                rows->push_back(std::make_shared<Models::TransactionInfo>(info));
            if (self->pooledScrollView) {
                if (page == 0)
                    self->pooledScrollView->LoadData(rows);
                else
                    self->pooledScrollView->AddData(*rows);
            }
            // This also hides a message left by an earlier attempt as soon as rows arrive.
            if (page == 0 && self->emptyMessage) {
                self->emptyMessage->text = "No transactions yet";
                self->emptyMessage->gameObject()->SetActive(data.transactions.empty());
            }
            // Set after the list has taken its rows: until then canLoadMore is false, so an end
            // event raised meanwhile is ignored. With has_more true and last_id 480, the next
            // request sends page 480 and its rows are appended.
            self->canLoadMore = data.has_more;
            self->pageNo = data.last_id;
        },
        [self, page, generation](const std::string& message) {
            Log::Error("GetTransactions failed : " + message);
            HideLoading();
            // A later page that fails is only logged, since the rows already shown remain useful.
            if (!self || generation != self->requestGeneration || page != 0 || !self->emptyMessage) return;
            self->emptyMessage->text = "Transactions could not be loaded, please try again";
            self->emptyMessage->gameObject()->SetActive(true);
        });
}

void UITransactionHistoryPage::PooledScrollView_OnReachingEnd() {
    if (canLoadMore) LoadData();
}

void UITransactionHistoryPage::SetToggleButton(const std::string& type) {
    UITransactionFilterPopup::Select(toggleButtons, toggleGroup.get(), type);
}

void UITransactionHistoryPage::OnToggleChange(const std::string& type) {
    // Both the toggle that went off and the one that went on report; only the new one counts.
    if (!UITransactionFilterPopup::IsFirstActive(toggleGroup.get(), type)) return;
    for (const auto& toggle : toggleButtons)
        if (toggle && toggle->gameObject()->name == type) toggle->gameObject()->SetAsFirstSibling();
    transactionType = type;
    // This lifts the lock even while a request is running; the new generation makes that request's
    // answer stale.
    canLoadMore = true;
    pageNo = 0;
    LoadData();
}

void UITransactionHistoryPage::OnFilterButton() {
    if (!filterPopup) return;
    // Activated before the toggles are set, so the type tab's toggles are live when Select runs on
    // them.
    filterPopup->gameObject()->SetActive(true);
    // It opens on the type tab.
    if (filterPopup->typeTab) filterPopup->typeTab->SetIsOn(true);
    // Called directly as well, so the right panel shows even if the tab was already on and has
    // nothing to report.
    filterPopup->OnTypeFilterBtn(true);
    // The fields are copied by hand because the two calls below move the toggles without notice.
    // Applying without a tap then returns the filters unchanged.
    filterPopup->transactionType = transactionType;
    filterPopup->dateType = dateType;
    filterPopup->SetTypeToggleButton(transactionType);
    filterPopup->SetTimeToggleButton(dateType.empty() ? "ALL" : dateType);
}

void UITransactionHistoryPage::OnApplyButton() {
    if (!filterPopup) return;
    // Both filters are stored before the loop, because the reload it starts reads them in
    // LoadData, directly or through OnToggleChange.
    transactionType = filterPopup->transactionType;
    dateType = filterPopup->dateType;
    filterPopup->gameObject()->SetActive(false);
    // Switching the bar's toggle reloads through OnToggleChange; a type the bar lacks reloads
    // nothing.
    for (const auto& toggle : toggleButtons) {
        if (!toggle || toggle->gameObject()->name != transactionType) continue;
        if (toggle->isOn()) {
            // Already selected: the time filter alone changed, so reload here.
            canLoadMore = true;
            pageNo = 0;
            LoadData();
        } else {
            toggle->SetIsOn(true);
        }
    }
}

void UITransactionHistoryPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
