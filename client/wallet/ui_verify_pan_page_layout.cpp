// Layout of the verify-PAN page.
#include "client/wallet/ui_verify_pan_page_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

// Builds the page under the given parent and returns its component; the text is fixed, so there is
// no data to load. The component goes on the root before the buttons, since both click bindings
// point at it. The page class has no fields for these widgets, so none of them is stored in it.
UIVerifyPanPage* BuildUIVerifyPanPage(GameObject* parent) {
    auto* root = PageRoot(parent, "VerifyPanPage");
    auto* page = root->AddComponent<UIVerifyPanPage>();
    auto* header = Header(root, "Verify PAN", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIVerifyPanPage::OnBackButton, "UIVerifyPanPage.OnBackButton");

    auto* card = CardPanel(root, "InfoCard", 144, 300);
    Label(card, "Title", "Why we ask for your PAN", {0, 1}, {32, -24}, {600, 44}, TextSize::Body, Ink)->bold =
        true;
    auto* text =
        Label(card, "Text",
              "Tax on winnings is deducted at source and filed under your PAN. Verify it once from KYC "
              "details in your wallet; the name on it must match your profile.",
              {0, 1}, {32, -80}, {608, 200}, TextSize::Small, Muted);
    text->alignment = Engine::TextAnchor::UpperLeft;
    // The card starts at 144 and is 300 high, so it ends at 444; the button at 468 leaves a gap of
    // 24. A taller card needs this offset moved too.
    auto* support = ButtonAt(root, "SupportButton", "Contact support", {0.5f, 1}, {0, -468}, {672, 100});
    Engine::BindClick(*support, page, &UIVerifyPanPage::OnSupportButton, "UIVerifyPanPage.OnSupportButton");
    return page;
}

}  // namespace Kelmir::UI
