// The bottom tab bar's motion and selection.
#include "client/shell/ui_bottom_tabbar.h"

#include <cmath>

#include "client/shell/main_view_controller.h"
#include "engine/core/clock.h"

namespace Kelmir::UI {

// Turns tab presses into page changes and slides the bar. Show and Hide only set a target and a
// flag; Update then does the moving, frame by frame.
void UIBottomTabbar::OnSelectedTab(int index) {
    static constexpr UIPageType tabs[] = {UIPageType::HOME, UIPageType::LEADERBOARD, UIPageType::REFERRAL,
                                          UIPageType::SETTINGS, UIPageType::WALLET};
    if (index < 0 || index >= 5) return;
    if (auto* controller = MainViewController::Instance) controller->ShowPage(tabs[index]);
}

void UIBottomTabbar::Show() {
    targetY = showY;
    isAnimating = true;
}

void UIBottomTabbar::Hide() {
    targetY = hideY;
    isAnimating = true;
}

// An index that matches no button, such as -1, leaves every tab unselected.
void UIBottomTabbar::SetSelectedTab(int index) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->SetSelected(static_cast<int>(i) == index, selectionGlow.get());
}

void UIBottomTabbar::Update() {
    if (!isAnimating) return;
    auto* rect = GetComponent<Engine::RectTransform>();
    if (!rect) return;
    float& y = rect->anchoredPosition.y;
    float step = Speed * Engine::Time::DeltaTime();
    float gap = targetY - y;
    // At 0.02 s a frame the step is 12: from -200 to 0, sixteen frames reach -8 and the
    // seventeenth covers the last 8 without overshooting.
    y += std::fabs(gap) <= step ? gap : (gap > 0 ? step : -step);
    if (std::fabs(targetY - y) < 5) {
        y = targetY;
        isAnimating = false;
    }
}

}  // namespace Kelmir::UI
