// UIGameHistoryPage: the player's past battles and tournaments on two tabs; a flag in the intent
// picks the tab (true: battles), no intent keeps the one shown last.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_page_base.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UIGameHistoryPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIGameHistoryPage, UIPageBase, battlesHistory, tournamentsHistory, battlesTab,
                        tournamentsTab)

public:
    Engine::Ref<Engine::GameObject> battlesHistory;
    Engine::Ref<Engine::GameObject> tournamentsHistory;
    Engine::Ref<Engine::Toggle> battlesTab;
    Engine::Ref<Engine::Toggle> tournamentsTab;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    using UIPageBase::Show;
    void OnBackButton() override;
    void OnSupportButton();
    // The tab switches: on shows that tab.
    void OnBattlesTab(bool isOn);
    void OnTournamentsTab(bool isOn);
    void ShowTab(bool battles);
};

}  // namespace Kelmir::UI
