// UITransactionFilterPopup: the type and time filters of the transaction history, on two tabs.
// It only remembers the choice; the history page takes it on its apply button.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UITransactionFilterPopup : public Engine::Component {
    ENGINE_REFS(UITransactionFilterPopup, typeToggleButtons, typeToggleGroup, timeToggleButtons,
                timeToggleGroup, typePanel, timePanel, typeTab, timeTab)

public:
    std::string transactionType = "ALL";
    // Empty for all times.
    std::string dateType;
    // Each toggle is named after the value it selects.
    std::vector<Engine::Ref<Engine::Toggle>> typeToggleButtons;
    Engine::Ref<Engine::ToggleGroup> typeToggleGroup;
    std::vector<Engine::Ref<Engine::Toggle>> timeToggleButtons;
    Engine::Ref<Engine::ToggleGroup> timeToggleGroup;
    Engine::Ref<Engine::GameObject> typePanel;
    Engine::Ref<Engine::GameObject> timePanel;
    Engine::Ref<Engine::Toggle> typeTab;
    Engine::Ref<Engine::Toggle> timeTab;

    void OnTypeFilterBtn(bool isOn);
    void OnTimeFilterBtn(bool isOn);
    void SetTypeToggleButton(const std::string& type);
    void SetTimeToggleButton(const std::string& type);
    void OnTypeToggleChange(const std::string& type);
    void OnTimeToggleChange(const std::string& type);
    void OnCloseButton();

    // Switches every toggle of `group` off without notice and the one named `type` on (moved to
    // the front of its row). False when none is named so.
    static bool Select(const std::vector<Engine::Ref<Engine::Toggle>>& toggles, Engine::ToggleGroup* group,
                       const std::string& type);
    // Whether the first active toggle of `group` is named `type`.
    static bool IsFirstActive(Engine::ToggleGroup* group, const std::string& type);
};

}  // namespace Kelmir::UI
