// UIBottomTabbar: the bar of five tabs under the main pages (home, leaderboard, refer and earn,
// settings, wallet). It slides between showY and hideY at a steady speed and marks the tab of
// the page on top.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "client/shell/ui_tabbar_button.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI {

class UIBottomTabbar : public Engine::Component {
    ENGINE_REFS(UIBottomTabbar, buttons, selectionGlow)

public:
    // Canvas units per second of the show and hide motion.
    static constexpr float Speed = 600;

    std::vector<Engine::Ref<UITabbarButton>> buttons;
    Engine::Ref<Engine::RectTransform> selectionGlow;
    float showY = 0;
    float hideY = -200;
    float targetY = 0;
    bool isAnimating = false;

    // Bound to the tab buttons: 0 home, 1 leaderboard, 2 refer and earn, 3 settings, 4 wallet.
    void OnSelectedTab(int index);
    void Show();
    void Hide();
    void SetSelectedTab(int index);

protected:
    void Update() override;
};

}  // namespace Kelmir::UI
