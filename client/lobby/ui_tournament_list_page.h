// UITournamentListPage: the tournaments, paged from the service into a recycling list; a show or
// a return to the page starts again from the first page. Paid tournaments are left out while
// real-money games are off. The header carries the balance and the ways to the wallet.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentListPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITournamentListPage, UIPageBase, amountLbl, pooledScrollView)

public:
    Engine::Ref<Engine::Text> amountLbl;
    int pageNo = 0;
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    // Cleared while a page request runs, and after a page that came back empty.
    bool canLoadMore = true;

    using UIPageBase::Show;
    void Show() override;
    void RefreshData() override;
    void OnBackButton() override;

    void WalletDataUpdated();
    void OnHowToPlayButton();
    void OnProfileButton();
    void OnWalletButton();
    void OnAddMoneyButton();
    void OnHistoryButton();
    void OnSupportButton();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartOver();
    void Load();
    void OnReachingEnd();

    Engine::ListenerId walletListener = 0;
    Engine::ListenerId endListener = 0;
    // Answers to an older start are dropped.
    int generation = 0;
};

}  // namespace Kelmir::UI
