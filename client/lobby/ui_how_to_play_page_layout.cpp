// Layout of the How to play page: the purple header with the mode's name, the rules in a card.
#include "client/lobby/ui_how_to_play_page_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

// Creates the page's objects under `parent` and returns the page component. Both labels start
// empty, since the mode is known only when the page's `Show` runs.
UIHowToPlayPage* BuildUIHowToPlayPage(Engine::GameObject* parent) {
    using Page = UIHowToPlayPage;
    auto* root = PageRoot(parent, "HowToPlayPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "How to play", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    // The anchor is the header's top left corner and y grows upwards, so -24 moves the button down
    // into the header.
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UIHowToPlayPage.OnBackButton");
    page->modeTitle = Label(header, "ModeTitle", "", {1, 1}, {-24, -24}, {300, 72}, TextSize::Body, Gold);
    page->modeTitle->alignment = Engine::TextAnchor::MiddleRight;

    auto* card = CardPanel(root, "RulesCard", Metrics::HeaderHeight + Metrics::Gap, 1120);
    // The text is a margin narrower than 672 on each side, and its height of 1080 stays within the
    // card's 1120.
    page->rulesText = Label(card, "RulesText", "", {0.5f, 1}, {0, -Metrics::Margin},
                            {672 - 2 * Metrics::Margin, 1080}, TextSize::Caption, Ink);
    // Keeps the first line at the top of the card whatever the length of the mode's rules.
    page->rulesText->alignment = Engine::TextAnchor::UpperLeft;
    return page;
}

}  // namespace Kelmir::UI
