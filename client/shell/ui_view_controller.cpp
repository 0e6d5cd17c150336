// The page stack: show by type, back, root.
#include "client/shell/ui_view_controller.h"

#include "client/shell/ui_loading_screen.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Engine::Log;

// Moves between pages by keeping a stack of those shown. Push finds the registration, shows its
// page and records it, leaving the page below active; going back therefore hides the top and only
// refreshes the one beneath. Both end in OnActivePageChanged, when the stack is already up to
// date.
void UIViewController::Awake() {
    Log::SetEnabled(true);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
}

void UIViewController::Start() {
    SetDefaultPage();
}

void UIViewController::Update() {
    if (!Engine::Input::GetKeyUp(Engine::KeyCode::Escape)) return;
    const UIPage* top = TopPage();
    // The registration and the page must both agree; HideTopPage still refuses on the root or
    // during loading.
    if (top && top->canGoBack && (!top->page || top->page->CanGoBack())) HideTopPage();
}

const UIPage* UIViewController::FindPage(UIPageType pageType) const {
    for (const auto& entry : pages)
        if (entry.pageType == pageType) return &entry;
    return nullptr;
}

// A null `data` means no payload was given; a pointer to an empty intent still takes the payload
// overload of Show.
void UIViewController::Push(UIPageType pageType, const std::shared_ptr<const UIIntentBase>* data) {
    const UIPage* entry = FindPage(pageType);
    if (!entry || !entry->page) {
        Log::Error(ToString(pageType) + " is not found.");
        return;
    }
    // Copied because Show is virtual and may change `pages`, which would leave `entry` dangling.
    UIPage copy = *entry;
    if (data)
        copy.page->Show(*data);
    else
        copy.page->Show();
    activePagesStack.push_back(copy);
    OnActivePageChanged(pageType);
}

void UIViewController::ShowPage(UIPageType pageType) {
    Push(pageType, nullptr);
}

void UIViewController::ShowPage(UIPageType pageType, std::shared_ptr<const UIIntentBase> data) {
    Push(pageType, &data);
}

void UIViewController::HideTopPage() {
    // Two entries are the least that leave one for back() after the pop.
    if (activePagesStack.size() < 2) {
        Log::Warning("Cannot pop default page");
        return;
    }
    if (UILoadingScreen::IsVisible()) {
        Log::Warning("Cannot go back while loading.");
        return;
    }
    UIPage top = activePagesStack.back();
    activePagesStack.pop_back();
    if (top.page) top.page->Hide();
    UIPage& next = activePagesStack.back();
    if (next.page) {
        next.page->ShowFromStack();
        next.page->RefreshData();
    }
    OnActivePageChanged(next.pageType);
}

void UIViewController::SetRootAndShow(UIPageType pageType) {
    // Bypasses HideTopPage, so this works during loading too. An unregistered type leaves the
    // stack empty and the registered pages hidden.
    activePagesStack.clear();
    for (auto& entry : pages)
        if (entry.page) entry.page->Hide();
    ShowPage(pageType);
}

void UIViewController::Show() {
    gameObject()->SetActive(true);
}

void UIViewController::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::UI
