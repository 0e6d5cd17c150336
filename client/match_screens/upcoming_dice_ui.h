// UpcomingDiceUI: the dice values still to come in a move-mode match, six per row. Closed, it
// shows the first six; "view all" opens it to every row.
// Ownership: a component of the list object; the items are children of `content`.
// Thread safety: main thread only.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace Kelmir::Ludo::Gameplay::UI {

class UpcomingDiceUI : public Engine::Component {
    ENGINE_REFS(UpcomingDiceUI, itemTemplate, content, contents, viewAllBtn, closeBtn)

public:
    Engine::Ref<Engine::GameObject> itemTemplate;
    Engine::Ref<Engine::GameObject> content;
    std::vector<Engine::Ref<Engine::GameObject>> contents;
    bool isOpen = false;
    Engine::Ref<Engine::Button> viewAllBtn;
    Engine::Ref<Engine::Button> closeBtn;

    static constexpr int PerRow = 6;
    static constexpr float RowHeight = 48;
    static constexpr float RowGap = 6;
    static constexpr float ClosedHeight = 86;

    void SetData(const std::vector<int>& diceVals);
    void OnViewAllButton();
    void OnCloseButton();

protected:
    void Start() override;

private:
    void ApplyVisibility();
};

}  // namespace Kelmir::Ludo::Gameplay::UI
