// The look the FAQ and information pages share: a row of tabs under the header and, for each tab,
// a scrolling card of text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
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

struct HeaderButtons {
    Engine::Button* back = nullptr;
    Engine::Button* help = nullptr;
};

// The pages' header: `title`, the back button on the left and "Help" on the right.
HeaderButtons BuildHeader(Engine::GameObject* root, const char* title);

// Binds the page's back, help and tab handlers under its class name (`UIFAQsPage.OnBackButton`, ...),
// the names the automation driver finds them by.
template <class Page>
void BindPage(Page* page, const HeaderButtons& header, const Built& built, const std::string& pageClass) {
    Engine::BindClick(*header.back, page, &Page::OnBackButton, pageClass + ".OnBackButton");
    Engine::BindClick(*header.help, page, &Page::OnSupportButton, pageClass + ".OnSupportButton");
    Engine::Ref<Page> self(page);
    for (const auto& tab : built.tabs) {
        std::string id = tab->gameObject()->name;
        tab->onValueChanged.AddListener(
            [self, id](bool) {
                if (self) self->OnToggleChange(id);
            },
            pageClass + ".OnToggleChange");
    }
}

}  // namespace Kelmir::UI::InfoTabs
