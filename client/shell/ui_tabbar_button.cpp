// Tab colours and the sliding glow.
#include "client/shell/ui_tabbar_button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Colours a tab by its selection and lets the selected tab take over the glow it is handed.
// SetSelected moves the glow under this button, offsets it to where it was on screen and leaves it
// in `glowT`; Update then eases its x to 0 and lets go.
void UITabbarButton::SetSelected(bool selected, Engine::RectTransform* glow) {
    if (icon) icon->color = selected ? selectedIconColor : defaultIconColor;
    if (buttonText) buttonText->color = selected ? selectedTextColor : defaultIconColor;
    if (!selected || !glow) return;
    // Re-parent the glow under this button without a jump on screen, then let it slide home.
    Engine::Gfx::Rect before = glow->WorldRect();
    glow->gameObject()->SetParent(gameObject());
    glow->gameObject()->SetAsFirstSibling();
    Engine::Gfx::Rect after = glow->WorldRect();
    auto scale = glow->ParentRect() ? glow->ParentRect()->LossyScale() : Engine::Gfx::Vec2{1, 1};
    float sx = scale.x != 0 ? scale.x : 1;
    float sy = scale.y != 0 ? scale.y : 1;
    // World distances become parent units: a gap of 90 at scale 1.5 is 60.
    glow->anchoredPosition.x += (before.x - after.x) / sx;
    glow->anchoredPosition.y -= (before.y - after.y) / sy;
    glowT = glow;
}

void UITabbarButton::Update() {
    if (!glowT) return;
    float t = std::clamp(10 * Engine::Time::DeltaTime(), 0.0f, 1.0f);
    float& x = glowT->anchoredPosition.x;
    x = x + (0 - x) * t;
    // Each step covers only part of the remaining distance, so this snap ends the slide.
    if (std::fabs(x) < 5) {
        x = 0;
        glowT = nullptr;
    }
}

}  // namespace Kelmir::UI
