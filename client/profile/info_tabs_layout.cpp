// Layout of the information pages' tabs and text cards.
#include "client/profile/info_tabs_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::InfoTabs {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Metrics = Style::Metrics;

// Lays out the shared parts of the information pages: a header with two buttons, and a row of tabs
// with one scrolling text card each. BuildTabs adds one tab and one card per entry, so the same
// index in `tabs` and `contents` belongs together. The cards start hidden, and the buttons are
// returned without click handlers, so showing and binding are up to the caller.
Built BuildTabs(Engine::GameObject* root, float headerHeight, const std::vector<TabSpec>& entries) {
    Built built;
    auto* bar = UiFactory::CreateObject(root, "Tabs");
    UiFactory::Rect(bar)->Place({0.5f, 1}, {0, -headerHeight - Metrics::Gap}, {672, 64});
    auto* row = bar->AddComponent<Engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    built.group = bar->AddComponent<Engine::ToggleGroup>();
    // The tabs share what the gaps of 8 leave over: three entries get (672 - 16) / 3, about 218.7
    // each. With no entries the result is not used, as the loop does not run.
    const float width =
        (672 - 8 * (static_cast<float>(entries.size()) - 1)) / static_cast<float>(entries.size());
    const float top = headerHeight + Metrics::Gap + 64 + Metrics::Gap;
    for (const auto& entry : entries) {
        built.tabs.push_back(Chip(bar, entry.id, entry.label, {width, 64}, built.group));
        // The text's card reaches down to the screen's bottom margin, however tall the screen.
        auto* card = CardPanel(root, std::string(entry.id) + "Data", top, 0);
        auto* cardRect = card->GetComponent<Engine::RectTransform>();
        cardRect->anchorMin.y = 0;
        // With the anchors stretched vertically, sizeDelta is relative to the parent's height. For
        // a parent 1600 high, a top of 200 and a margin of 20, the card is 1600 - 220 = 1380 high.
        cardRect->sizeDelta.y = -(top + Metrics::Margin);
        auto* viewport = UiFactory::CreateObject(card, "Viewport");
        UiFactory::Rect(viewport)->Stretch(Metrics::Margin, Metrics::Margin, Metrics::Margin,
                                           Metrics::Margin);
        viewport->AddComponent<Engine::RectMask>();
        auto* scroll = card->AddComponent<Engine::ScrollRect>();
        scroll->horizontal = false;
        scroll->viewport = UiFactory::Rect(viewport);
        // The label is the scroll content and has a fixed height of 2400, so the scroll range does
        // not follow the length of the text.
        auto* text = Label(viewport, "Text", entry.text, {0.5f, 1}, {0, 0}, {672 - 2 * Metrics::Margin, 2400},
                           Style::TextSize::Small, Ink);
        text->alignment = Engine::TextAnchor::UpperLeft;
        text->raycastTarget = false;
        scroll->content = text->rectTransform();
        card->SetActive(false);
        built.contents.push_back(card);
    }
    return built;
}

HeaderButtons BuildHeader(Engine::GameObject* root, const char* title) {
    auto* header = Header(root, title, Metrics::HeaderHeight);
    HeaderButtons buttons;
    buttons.back = UiFactory::CreateButton(header, "BackButton", "<", Style::Palette::PrimaryDeep);
    UiFactory::Rect(buttons.back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    buttons.help = ButtonAt(header, "SupportButton", "Help", {1, 1}, {-24, -24}, {130, 72},
                            Style::Palette::PrimaryDeep, Card);
    return buttons;
}

}  // namespace Kelmir::UI::InfoTabs
