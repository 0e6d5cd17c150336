// The look the FAQ and information pages share: a row of tabs under the header and, for each tab,
// a scrolling card of text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI::InfoTabs {

struct TabSpec {
    const char* id;     // the tab's object name
    const char* label;  // what the tab reads
    const char* text;   // the content
};

struct Built {
    std::vector<Engine::Ref<Engine::Toggle>> tabs;
    Engine::ToggleGroup* group = nullptr;
    std::vector<Engine::GameObject*> contents;  // one a tab, in order
};

// Tabs and contents under `root` below a header of `headerHeight`; the caller binds the tabs.
Built BuildTabs(Engine::GameObject* root, float headerHeight, const std::vector<TabSpec>& entries);

}  // namespace Kelmir::UI::InfoTabs
