// Tab selection of the information pages.
#include "client/profile/info_tabs.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"

namespace Kelmir::UI::InfoTabs {

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

void Select(const std::vector<Engine::Ref<Engine::Toggle>>& tabs, Engine::ToggleGroup* group,
            const std::string& type) {
    const bool allowOff = group && group->allowSwitchOff;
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
    if (active.empty() || active.front()->gameObject()->name != type) return false;
    active.front()->gameObject()->SetAsFirstSibling();
    for (const auto& [id, content] : contents)
        if (content) content->SetActive(EqualsNoCase(id, type));
    return true;
}

}  // namespace Kelmir::UI::InfoTabs
