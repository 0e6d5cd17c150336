// Layout of the support contacts page: three large buttons on a card.
#include "client/profile/ui_support_info_page_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

// Builds the support page: a header with a back button and one card with a hint and three contact
// buttons. The page component is created first, since each button is bound to one of its methods.
// The buttons come from a table, and a running offset stacks them below the hint.
UISupportInfoPage* BuildUISupportInfoPage(Engine::GameObject* parent) {
    using Page = UISupportInfoPage;
    auto* root = PageRoot(parent, "SupportInfoPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Contact us", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UISupportInfoPage.OnBackButton");
    // 3 * 104 + 120 = 432: 88 above the first button, three steps of 104, and 32 below the last.
    // Another button needs the 3 raised.
    auto* card = CardPanel(root, "ContactsCard", Metrics::HeaderHeight + Metrics::Gap, 3 * 104 + 120);
    Label(card, "Hint", "We usually answer within a day.", {0.5f, 1}, {0, -24}, {600, 40},
          Style::TextSize::Small, Muted)
        ->alignment = Engine::TextAnchor::MiddleCenter;
    const struct {
        const char* name;
        const char* label;
        void (Page::*handler)();
        const char* handlerName;
    } buttons[] = {
        {"WebsiteButton", "Visit our web site", &Page::OnWebsiteButton, "UISupportInfoPage.OnWebsiteButton"},
        {"WhatsAppButton", "Chat on WhatsApp", &Page::OnWhatsAppButton, "UISupportInfoPage.OnWhatsAppButton"},
        {"EmailButton", "Write an e-mail", &Page::OnEmailButton, "UISupportInfoPage.OnEmailButton"}};
    float top = 88;
    for (const auto& b : buttons) {
        auto* button = ButtonAt(card, b.name, b.label, {0.5f, 1}, {0, -top}, {624, Metrics::TouchTarget});
        Engine::BindClick(*button, page, b.handler, b.handlerName);
        // Puts the buttons at 88, 192 and 296. The step must stay larger than the touch target's
        // height, or neighbours would overlap.
        top += 104;
    }
    return page;
}

}  // namespace Kelmir::UI
