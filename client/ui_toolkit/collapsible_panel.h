// CollapsiblePanel: a block that opens to its full height and closes to a strip, with a short
// height animation; its toggle button shows "+" while closed and "-" while open. Re-enabling the
// panel always shows it closed.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class CollapsiblePanel : public Engine::Component {
    ENGINE_REFS(CollapsiblePanel, contentPanel, toggleButton, contentRectTransform)

public:
    Engine::Ref<Engine::GameObject> contentPanel;
    Engine::Ref<Engine::Button> toggleButton;
    float duration = 0.25f;
    bool isCollapsed = true;
    float originalHeight = 0;
    Engine::Ref<Engine::RectTransform> contentRectTransform;
    float collapsedHeight = 100;

    void ToggleContent();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void UpdateLabel();
    Engine::Routine AnimateHeight(float target);

    bool started = false;
    Engine::RoutineHandle animation;
};

}  // namespace Kelmir::UI::Utilities
