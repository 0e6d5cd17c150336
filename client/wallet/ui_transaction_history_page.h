// UITransactionHistoryPage: every money movement of the wallet, newest first, in a pooled list
// that fetches the next page near its end; a bar of type chips and a popup for type and time.
// Paging follows the service's cursor (`last_id`), so rows added meanwhile never shift a page.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>
#include <vector>

#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "client/wallet/ui_transaction_filter_popup.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UITransactionHistoryPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITransactionHistoryPage, UIPageBase, toggleButtons, toggleGroup, filterPopup,
                        pooledScrollView, emptyMessage)

public:
    // The next cursor: 0 for the first page, then the last answer's last_id.
    int pageNo = 0;
    std::string transactionType = "ALL";
    // Empty for all times; kept when the page is left.
    std::string dateType;
    bool canLoadMore = true;
    std::vector<Engine::Ref<Engine::Toggle>> toggleButtons;
    Engine::Ref<Engine::ToggleGroup> toggleGroup;
    Engine::Ref<UITransactionFilterPopup> filterPopup;
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    // Shown over an empty first page: nothing yet, or the service's reason.
    Engine::Ref<Engine::Text> emptyMessage;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;
    void LoadData();
    void PooledScrollView_OnReachingEnd();
    void OnToggleChange(const std::string& type);
    void SetToggleButton(const std::string& type);
    void OnFilterButton();
    void OnApplyButton();
    void OnSupportButton();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Answers of a request made before the filter changed are dropped.
    int requestGeneration = 0;
    Engine::ListenerId endListener = 0;
};

}  // namespace Kelmir::UI
