// The dice card: badge on the left, headline across, the detail under it and the "Seeds" button
// at the bottom right; the overlay lists the seeds in a card over a scrim.
#include "client/match_screens/ui_dice_verification_layout.h"

#include "client/match_screens/match_layout_parts.h"

#include "client/style/style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::GameObject;
using Engine::Text;
using Engine::TextAnchor;
using Engine::UiFactory;
using Engine::Gfx::Color;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

constexpr float CardWidth = 640;
constexpr float CardHeight = 176;
constexpr float CardBottom = 226;  // above the buttons, below the players' panels
constexpr float BadgeSize = 72;
// One margin left of the badge and one between the badge and the text; the headline and the detail
// both start here.
constexpr float TextLeft = Metrics::Margin * 2 + BadgeSize;

// The card's buttons are smaller than the screens' pills: their text a size down.
Engine::Button* Button(GameObject* parent, const std::string& name, const std::string& text) {
    auto* button = Layout::PillButton(parent, name, text, Palette::Primary);
    // The label is found by its child name, so this depends on PillButton calling that child
    // "Text".
    if (auto* label = button->gameObject()->Find("Text")->GetComponent<Text>())
        label->fontSize = TextSize::Small;
    return button;
}

// Builds the overlay hidden, ties its two buttons to `view` and fills in `view->seedsText`. The
// scrim is returned because the caller keeps it as `seedsPanel`, the object that is switched on
// and off.
GameObject* SeedsOverlay(GameObject* parent, UIDiceVerification* view) {
    auto* scrim = UiFactory::CreateImage(parent, "DiceSeeds", Palette::Scrim);
    scrim->rectTransform()->Stretch();  // catches taps meant for the screen below
    auto* card = Layout::Card(scrim->gameObject(), "Card", Palette::Card, Metrics::CardRadius);
    // The card is 672 wide and its title and text are 608, which leaves 32 free on each side.
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {CardWidth + 32, 940});
    auto* title = Layout::Label(card->gameObject(), "Title", "", TextSize::Heading, Palette::TextOnCard,
                                TextAnchor::MiddleCenter, true);
    title->text = "Fair dice";
    title->rectTransform()->Place({0.5f, 1}, {0, -Metrics::Margin}, {CardWidth - 32, 56});
    auto* seeds = Layout::Label(card->gameObject(), "SeedsText", "", TextSize::Caption, Palette::TextOnCard,
                                TextAnchor::UpperLeft);
    seeds->lineSpacing = 4;
    // The text starts 96 below the card's top and is 700 tall, so it ends at 796 of 940 and leaves
    // the last 144 for the buttons.
    seeds->rectTransform()->Place({0.5f, 1}, {0, -96}, {CardWidth - 32, 700});
    auto* copy = Button(card->gameObject(), "CopyLinkButton", "Copy link");
    // The two buttons are centred 160 to either side of the middle and are 290 wide, so 30 stays
    // free between them.
    UiFactory::Rect(copy->gameObject())
        ->Place({0.5f, 0}, {-160, Metrics::Margin}, {290, Metrics::TouchTarget});
    Engine::BindClick(*copy, view, &UIDiceVerification::OnCopyLinkButtonClick,
                      "UIDiceVerification.OnCopyLinkButtonClick");
    auto* close = Button(card->gameObject(), "CloseButton", "Close");
    UiFactory::Rect(close->gameObject())
        ->Place({0.5f, 0}, {160, Metrics::Margin}, {290, Metrics::TouchTarget});
    Engine::BindClick(*close, view, &UIDiceVerification::OnCloseSeedsButtonClick,
                      "UIDiceVerification.OnCloseSeedsButtonClick");
    view->seedsText = seeds;
    // The overlay waits switched off until OnSeedsButtonClick shows it.
    scrim->gameObject()->SetActive(false);
    return scrim->gameObject();
}

}  // namespace

// Builds the card and the overlay and connects both to one component. The texts start empty and
// are filled by Show(), which also decides whether the card is visible.
UIDiceVerification* BuildUIDiceVerification(GameObject* parent) {
    auto* card = Layout::Card(parent, "DiceVerification", Palette::Card, Metrics::CardRadius);
    // The card reaches from 226 to 402 above the parent's bottom edge, so a change of height moves
    // its top and not its foot.
    card->rectTransform()->Place({0.5f, 0}, {0, CardBottom}, {CardWidth, CardHeight});
    GameObject* root = card->gameObject();

    // A corner radius of half the side makes the square a circle. The colour is a starting value
    // that Show() replaces with the verdict's.
    auto* badge = Layout::Card(root, "Badge", Palette::Success, BadgeSize / 2);
    badge->rectTransform()->Place({0, 1}, {Metrics::Margin, -Metrics::Margin}, {BadgeSize, BadgeSize});
    auto* mark = Layout::Label(badge->gameObject(), "Mark", "", TextSize::Heading, Palette::TextOnPrimary,
                               TextAnchor::MiddleCenter, true);
    mark->rectTransform()->Stretch();

    auto* headline = Layout::Label(root, "Headline", "", TextSize::Body, Palette::TextOnCard,
                                   TextAnchor::MiddleLeft, true);
    headline->rectTransform()->Place({0, 1}, {TextLeft, -Metrics::Margin},
                                     {CardWidth - TextLeft - Metrics::Margin, 44});
    auto* detail =
        Layout::Label(root, "Detail", "", TextSize::Caption, Palette::InkMuted, TextAnchor::UpperLeft);
    // The width leaves out the 150 of the "Seeds" button and a margin on each side of it, so a
    // long reason does not run under the button. The box ends at 160 of the card's 176.
    detail->rectTransform()->Place({0, 1}, {TextLeft, -76},
                                   {CardWidth - TextLeft - 150 - 2 * Metrics::Margin, 84});

    // The component must exist before the buttons, since BindClick and SeedsOverlay both need it
    // as the target of the clicks.
    auto* view = root->AddComponent<UIDiceVerification>();
    auto* seedsButton = Button(root, "SeedsButton", "Seeds");
    UiFactory::Rect(seedsButton->gameObject())
        ->Place({1, 0}, {-Metrics::Margin, Metrics::Gap}, {150, Metrics::TouchTarget});
    Engine::BindClick(*seedsButton, view, &UIDiceVerification::OnSeedsButtonClick,
                      "UIDiceVerification.OnSeedsButtonClick");

    view->badge = badge;
    view->badgeText = mark;
    view->headline = headline;
    view->detail = detail;
    // The overlay hangs on `parent` and not on the card, because its scrim stretches over whatever
    // holds it. Hiding the card therefore does not hide the overlay, which is why Show() switches
    // it off separately.
    view->seedsPanel = SeedsOverlay(parent, view);
    return view;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
