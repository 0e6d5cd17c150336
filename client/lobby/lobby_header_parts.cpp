// The lobby headers' shared pieces.
#include "client/lobby/lobby_header_parts.h"

#include "client/style/lobby_style.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::LobbyParts {

using Engine::GameObject;
using Engine::UiFactory;
using Engine::Gfx::Vec2;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

// Assembles small header widgets and places each against an edge or corner of the object passed
// in. What comes back is the part the page goes on using: the badge component, the balance label
// or the button to bind. A badge starts inactive, so it stays unseen until something activates it.
UIAlertBadge* Badge(GameObject* anchor) {
    auto* bubble = UiFactory::CreateImage(anchor, "Badge", Palette::Alert);
    bubble->type = Engine::ImageType::Rounded;
    bubble->cornerRadius = 18;
    bubble->raycastTarget = false;
    // The positive offset pushes the bubble 6 past the corner on both sides; the radius of 18 is
    // half its size, so it is round.
    bubble->rectTransform()->Place({1, 1}, {6, 6}, {36, 36});
    auto* text = UiFactory::CreateText(bubble->gameObject(), "Count", "0", 22, Card);
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->rectTransform()->Stretch();
    auto* badge = bubble->gameObject()->AddComponent<UIAlertBadge>();
    badge->badgeCountText = text;
    bubble->gameObject()->SetActive(false);
    return badge;
}

Engine::Text* WalletPill(GameObject* header, Engine::Button** button, Vec2 position) {
    auto* pill = UiFactory::CreateButton(header, "WalletButton", "", Palette::PrimaryDeep);
    UiFactory::Rect(pill->gameObject())->Place({1, 1}, position, {200, 72});
    auto* glyph = Label(pill->gameObject(), "Rupee", "\xE2\x82\xB9", {0, 0.5f}, {18, 0}, {30, 60}, 34, Gold);
    glyph->bold = true;
    // The glyph takes 18 to 48 and the amount 48 to 188 of the pill's 200, so they don't overlap.
    // The text stays empty until the page has a wallet to show.
    auto* amount =
        Label(pill->gameObject(), "Amount", "", {0, 0.5f}, {48, 0}, {140, 60}, TextSize::Button, Card);
    amount->bold = true;
    *button = pill;
    return amount;
}

Engine::Button* BackButton(GameObject* header) {
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())
        ->Place({0, 1}, {Style::Metrics::Margin, -Style::Metrics::Margin}, {72, 72});
    return back;
}

}  // namespace Kelmir::UI::LobbyParts
