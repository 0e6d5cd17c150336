// UIViewController: a page controller. It knows its pages (`pages`, one registration per page
// type, set up with the scene) and keeps the stack of pages shown; the bottom entry is the root.
// Pages ask it to show another page by type, optionally with a payload; the device back key
// (Escape) closes the top page when that page allows it. Going back is refused on the root page
// and while the loading screen is up.
// Subclasses that override Awake, Start, Update, OnEnable or OnDisable call the base first.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "client/shell/ui_intent.h"
#include "client/shell/ui_page_base.h"
#include "client/shell/ui_page_type.h"
#include "engine/core/component.h"

namespace Kelmir::UI {

// One registration of a page with its controller.
struct UIPage {
    Engine::Ref<UIPageBase> page;
    UIPageType pageType = UIPageType::SPLASH;
    bool canGoBack = true;
};

class UIViewController : public Engine::Component {
    ENGINE_REFS(UIViewController)

public:
    std::vector<UIPage> pages;
    // Newest on top (the back of the vector).
    std::vector<UIPage> activePagesStack;

    void ShowPage(UIPageType pageType);
    void ShowPage(UIPageType pageType, std::shared_ptr<const UIIntentBase> data);
    template <class T>
    void ShowPage(UIPageType pageType, T data) {
        std::shared_ptr<const UIIntentBase> intent = std::make_shared<const UIIntent<T>>(std::move(data));
        ShowPage(pageType, std::move(intent));
    }
    void HideTopPage();
    // Empties the stack, hides every registered page and shows `pageType` as the only entry.
    void SetRootAndShow(UIPageType pageType);

    virtual void SetDefaultPage() = 0;
    // Switch the controller's whole object on or off.
    virtual void Show();
    virtual void Hide();
    // Runs after every push and pop with the new top page's type.
    virtual void OnActivePageChanged(UIPageType) {}

    // The top entry's type, when the stack holds any.
    const UIPage* TopPage() const { return activePagesStack.empty() ? nullptr : &activePagesStack.back(); }
    // The first registration of a type, or null.
    const UIPage* FindPage(UIPageType pageType) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Push(UIPageType pageType, const std::shared_ptr<const UIIntentBase>* data);
};

}  // namespace Kelmir::UI
