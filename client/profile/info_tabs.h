// What the FAQ and information pages share: selecting a tab by its object name and showing the
// content that belongs to it.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/toggle.h"

namespace Kelmir::UI::InfoTabs {

// Every tab off without notice, then every tab named exactly `type` on.
void Select(const std::vector<Engine::Ref<Engine::Toggle>>& tabs, Engine::ToggleGroup* group,
            const std::string& type);
// When the first active tab of `group` is named `type`: moves it to the front, shows exactly the
// content whose identifier equals `type` without regard to case, and returns true.
bool Change(const std::vector<Engine::Ref<Engine::Toggle>>& tabs, Engine::ToggleGroup* group,
            const std::string& type,
            const std::vector<std::pair<const char*, Engine::GameObject*>>& contents);

}  // namespace Kelmir::UI::InfoTabs
