// The FAQ page's tabs.
#include "client/profile/ui_faqs_page.h"

#include "client/profile/info_tabs.h"
#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Switches the FAQ page between its tabs. Each Show starts again at "How", whichever tab was open
// before: it sets the toggles, then calls OnToggleChange to bring up the matching content. A tab
// is recorded in faqType only when InfoTabs::Change returns true.
void UIFAQsPage::Show() {
    UIPageBase::Show();
    InfoTabs::Select(toggleButtons, toggleGroup.get(), "How");
    OnToggleChange("How");
}

void UIFAQsPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UIFAQsPage::OnToggleChange(const std::string& type) {
    if (InfoTabs::Change(toggleButtons, toggleGroup.get(), type,
                         {{"How", howToPlayData.get()},
                          {"Referrals", referralsData.get()},
                          {"Rewards", rewardsData.get()},
                          {"Tds", tdsData.get()}}))
        faqType = type;
}

void UIFAQsPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
