// UIAppLeaderboardPage: every player ranked by winnings over a period chosen in the drop-down —
// the own standing, the top three on a podium and every further standing in a recycling list.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>

#include "client/lobby/ui_app_leaderboard_item.h"
#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "client/ui_toolkit/ui_drop_down.h"

namespace Kelmir::UI {

class UIAppLeaderboardPage : public UIPageBase, public IDropDownHandler {
    ENGINE_REFS_EXTENDS(UIAppLeaderboardPage, UIPageBase, filterDropdown, itemTemplate, selfPlayer,
                        rank1Player, rank2Player, rank3Player, pooledScrollView)

public:
    Engine::Ref<UIDropDown> filterDropdown;
    // The list's row template (inactive); the list rows are its pooled copies.
    Engine::Ref<UIAppLeaderboardItem> itemTemplate;
    Engine::Ref<UIAppLeaderboardItem> selfPlayer;
    Engine::Ref<UIAppLeaderboardItem> rank1Player;
    Engine::Ref<UIAppLeaderboardItem> rank2Player;
    Engine::Ref<UIAppLeaderboardItem> rank3Player;
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    std::string type = "ALL";

    using UIPageBase::Show;
    void Show() override;
    void OnDropDownValueChange(const std::string& newValue) override;
    void OnFilterButton();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Load();

    bool showing = false;  // the drop-down's reset inside Show loads nothing of its own
};

}  // namespace Kelmir::UI
