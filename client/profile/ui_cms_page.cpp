// The information page's tabs.
#include "client/profile/ui_cms_page.h"

#include "client/profile/info_tabs.h"
#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Switches the information page between its tabs and keeps the last accepted one in cmsType. Show
// sets the toggles first, then goes through OnToggleChange as a tab change does; cmsType is
// updated only when InfoTabs::Change returns true.
void UICMSPage::Show(std::shared_ptr<const UIIntentBase> data) {
    UIPageBase::Show(data);
    const std::string* type = data ? data->As<std::string>() : nullptr;
    // With no intent, or one that holds no string, the page reopens on the tab shown last, at
    // first "About".
    const std::string tab = type ? *type : cmsType;
    InfoTabs::Select(toggleButtons, toggleGroup.get(), tab);
    OnToggleChange(tab);
}

void UICMSPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UICMSPage::OnToggleChange(const std::string& type) {
    if (InfoTabs::Change(
            toggleButtons, toggleGroup.get(), type,
            {{"About", aboutData.get()}, {"Tnc", tncData.get()}, {"Privacy", privacyData.get()}}))
        cmsType = type;
}

void UICMSPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
