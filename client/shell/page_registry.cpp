// Page factories and the placeholder page.
#include "client/shell/page_registry.h"

#include <map>

#include "client/shell/ui_view_controller.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using Engine::Gfx::Color;

namespace {

// Keeps one factory and one back flag per page type, and turns a type into a page object.
// Registration fills a map shared by the whole process; a build looks the type up, runs its
// factory under the given parent, and falls back to a generated page when that yields nothing.
// Built pages are handed over inactive, so showing them is left to the caller.
struct Entry {
    PageRegistry::Factory factory;
    bool canGoBack = true;
};

// The map is created on first use, so a registration cannot run ahead of its construction.
std::map<UIPageType, Entry>& Table() {
    static std::map<UIPageType, Entry> table;
    return table;
}

}  // namespace

// Registering a type again replaces both its factory and its back flag.
void PageRegistry::Register(UIPageType type, Factory factory, bool canGoBack) {
    Table()[type] = Entry{std::move(factory), canGoBack};
}

bool PageRegistry::IsRegistered(UIPageType type) {
    return Table().count(type) > 0;
}

void PageRegistry::Clear() {
    Table().clear();
}

UIPageBase* PageRegistry::Build(UIPageType type, Engine::GameObject* parent, bool* canGoBack) {
    UIPageBase* page = nullptr;
    bool back = true;
    auto it = Table().find(type);
    // An empty factory counts as none: the placeholder is built and going back stays allowed. A
    // factory that runs but returns null also leads to the placeholder, yet the registered flag is
    // kept.
    if (it != Table().end() && it->second.factory) {
        page = it->second.factory(parent);
        back = it->second.canGoBack;
    }
    if (!page) page = UIPlaceholderPage::Create(parent, type);
    if (canGoBack) *canGoBack = back;
    page->gameObject()->SetActive(false);
    return page;
}

UIPlaceholderPage* UIPlaceholderPage::Create(Engine::GameObject* parent, UIPageType type) {
    std::string name = ToString(type);
    auto* object = UiFactory::CreateObject(parent, name + "Page");
    UiFactory::Rect(object)->Stretch();
    auto* background = object->AddComponent<Engine::Image>();
    background->color = Color::Rgb(0xF4F1FB);

    auto* header = UiFactory::CreateImage(object, "Header", Color::Rgb(0x4624A1));
    header->rectTransform()->anchorMin = {0, 1};
    header->rectTransform()->anchorMax = {1, 1};
    header->rectTransform()->pivot = {0.5f, 1};
    header->rectTransform()->sizeDelta = {0, 120};
    header->rectTransform()->anchoredPosition = {0, 0};
    auto* title = UiFactory::CreateText(header->gameObject(), "Title", name, 40, Color::Rgb(0xFFFFFF));
    title->bold = true;
    title->alignment = Engine::TextAnchor::MiddleCenter;
    title->rectTransform()->Stretch(100, 0, 100, 0);

    auto* back = UiFactory::CreateButton(header->gameObject(), "BackButton", "<", Color::Rgb(0x4624A1));
    UiFactory::Rect(back->gameObject())->Place({0, 0.5f}, {16, 0}, {88, 88});
    // The click handler holds a reference, tested on each click, and looks for the controller only
    // then, upwards from the page.
    Engine::Ref<Engine::GameObject> pageObject(object);
    back->onClick.AddListener(
        [pageObject] {
            if (!pageObject) return;
            if (auto* controller = pageObject->GetComponentInParent<UIViewController>(true))
                controller->HideTopPage();
        },
        "UIPlaceholderPage.OnBackButton");

    auto* label = UiFactory::CreateText(object, "PageName", name, 44, Color::Rgb(0x4624A1));
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {640, 120});

    auto* page = object->AddComponent<UIPlaceholderPage>();
    page->pageType = type;
    return page;
}

}  // namespace Kelmir::UI
