// UIFAQsPage: the questions players ask, on four tabs (how to play, referrals, rewards, tax).
// The texts are part of the page.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/shell/ui_page_base.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UIFAQsPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIFAQsPage, UIPageBase, toggleButtons, toggleGroup, howToPlayData, referralsData,
                        rewardsData, tdsData)

public:
    std::string faqType = "How";
    // Each tab is named after its identifier ("How", "Referrals", "Rewards", "Tds").
    std::vector<Engine::Ref<Engine::Toggle>> toggleButtons;
    Engine::Ref<Engine::ToggleGroup> toggleGroup;
    Engine::Ref<Engine::GameObject> howToPlayData;
    Engine::Ref<Engine::GameObject> referralsData;
    Engine::Ref<Engine::GameObject> rewardsData;
    Engine::Ref<Engine::GameObject> tdsData;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;
    void OnToggleChange(const std::string& type);
    void OnSupportButton();
};

}  // namespace Kelmir::UI
