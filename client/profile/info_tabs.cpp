// Tab selection of the information pages.
#include "client/profile/info_tabs.h"

#include "client/ui_toolkit/string_extension.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::InfoTabs {

// Keeps tabs and their contents in step by name: Select sets the toggles silently, and Change
// reacts to the active one.
void Select(const std::vector<Engine::Ref<Engine::Toggle>>& tabs, Engine::ToggleGroup* group,
            const std::string& type) {
    const bool allowOff = group && group->allowSwitchOff;
    // Switching off is allowed for a moment so that the group lets its last active tab go off. If
    // no name matches `type`, all the listed tabs stay off.
    if (group) group->allowSwitchOff = true;
    for (const auto& tab : tabs)
        if (tab) tab->SetIsOnWithoutNotify(false);
    if (group) group->allowSwitchOff = allowOff;
    for (const auto& tab : tabs)
        if (tab && tab->gameObject()->name == type) tab->SetIsOnWithoutNotify(true);
}

bool Change(const std::vector<Engine::Ref<Engine::Toggle>>& /*tabs*/, Engine::ToggleGroup* group,
            const std::string& type,
            const std::vector<std::pair<const char*, Engine::GameObject*>>& contents) {
    if (!group) return false;
    auto active = group->ActiveToggles();
    // Nothing has been changed yet when this returns false, for instance for a tab being switched
    // off.
    if (active.empty() || active.front()->gameObject()->name != type) return false;
    active.front()->gameObject()->SetAsFirstSibling();
    for (const auto& [id, content] : contents)
        if (content) content->SetActive(Extensions::StringExtension::EqualsIgnoreCase(id, type));
    return true;
}

}  // namespace Kelmir::UI::InfoTabs
