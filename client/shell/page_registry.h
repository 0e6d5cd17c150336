// PageRegistry: which code builds the page of each page type. The scene builders of "Init" and
// "Main" ask it for every page of their controller; a type nobody registered gets a placeholder
// page that shows its name. Subsystems register their pages before the first scene loads.
// Thread safety: main thread only.
#pragma once

#include <functional>

#include "client/shell/ui_page_base.h"
#include "client/shell/ui_page_type.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

class PageRegistry {
public:
    // Builds the page's object under `parent` (full-screen) and returns its page component.
    using Factory = std::function<UIPageBase*(Engine::GameObject* parent)>;

    static void Register(UIPageType type, Factory factory, bool canGoBack = true);
    static bool IsRegistered(UIPageType type);
    static void Clear();

    // The page built by the registered factory, or a placeholder. Its object starts inactive.
    static UIPageBase* Build(UIPageType type, Engine::GameObject* parent, bool* canGoBack);
};

// A page that shows its type's name under the purple header, with a back button.
class UIPlaceholderPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIPlaceholderPage, UIPageBase)

public:
    UIPageType pageType = UIPageType::SPLASH;

    static UIPlaceholderPage* Create(Engine::GameObject* parent, UIPageType type);
};

}  // namespace Kelmir::UI
