// The verify-PAN page's two actions.
#include "client/wallet/ui_verify_pan_page.h"

#include "client/shell/main_view_controller.h"

namespace Kelmir::UI {

// Takes the page's two taps: back hides the controller's top page and then this page, support
// opens the support page; without a controller, back still hides this page.
void UIVerifyPanPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UIVerifyPanPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::SUPPORT);
}

}  // namespace Kelmir::UI
