// UITabbarButton: one tab of the bottom bar: its icon and label colours follow the selection, and
// the selection glow slides under the selected tab.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITabbarButton : public Engine::Component {
    ENGINE_REFS(UITabbarButton, icon, buttonText, glowT)

public:
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> buttonText;
    Engine::Gfx::Color selectedIconColor = Engine::Gfx::Color::Rgb(0xFFC700);
    Engine::Gfx::Color defaultIconColor = Engine::Gfx::Color::Rgb(0xB9A9E6);
    Engine::Gfx::Color selectedTextColor = Engine::Gfx::Color::Rgb(0xFFFFFF);
    // The glow while it slides into place under this button.
    Engine::Ref<Engine::RectTransform> glowT;

    void SetSelected(bool selected, Engine::RectTransform* glow);

protected:
    void Update() override;
};

}  // namespace Kelmir::UI
