// Layout of a notification row.
#include "client/profile/ui_notification_item_layout.h"

#include "client/style/lobby_style.h"
#include "client/ui_toolkit/adjust_text_rect_height.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;

// Builds a notification card and wires the parts that its data will fill. The card carries the
// button, the item component and a height adjuster, while the description has an adjuster of its
// own. The texts start empty, and the two colour sets stored on the item are what SetData chooses
// between for unread and read.
UINotificationItem* BuildUINotificationItem(Engine::GameObject* parent) {
    auto* card = UiFactory::CreateImage(parent, "UINotificationItem", Card);
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = Style::Metrics::CardRadius;
    card->rectTransform()->sizeDelta = {672, 140};
    // The item's button reference is not set here; SetData looks the button up on its own object,
    // so each copy finds its own.
    card->gameObject()->AddComponent<Engine::Button>();
    auto* item = card->gameObject()->AddComponent<UINotificationItem>();
    item->background = card;
    item->title = Label(card->gameObject(), "Title", "", {0, 1}, {24, -20}, {380, 40}, 28, Purple);
    item->title->bold = true;
    item->dateIcon = UiFactory::CreateImage(card->gameObject(), "DateIcon", Palette::InkMuted);
    item->dateIcon->type = Engine::ImageType::Rounded;
    item->dateIcon->cornerRadius = 6;
    // The dot is decoration and must not take the taps meant for the card.
    item->dateIcon->raycastTarget = false;
    // The date reaches from 24 to 224 in from the right edge, so a dot starting at 236 leaves a
    // gap of 12 beside it.
    item->dateIcon->rectTransform()->Place({1, 1}, {-236, -34}, {12, 12});
    item->date = Label(card->gameObject(), "Date", "", {1, 1}, {-24, -20}, {200, 40},
                       Style::TextSize::Caption, Palette::InkMuted);
    item->date->alignment = Engine::TextAnchor::MiddleRight;
    item->date->wordWrap = false;
    // The title ends 60 below the card's top (20 + 40), so the text starts at 66. Its height of 40
    // is only the starting value, as the adjuster below changes it to suit the text.
    item->desc = Label(card->gameObject(), "Description", "", {0, 1}, {24, -66}, {624, 40}, 24, Ink);
    item->desc->wordWrap = true;
    auto* descHeight = item->desc->gameObject()->AddComponent<Utilities::AdjustTextRectHeight>();
    // Set here, not found on waking: a copied row is filled before it is switched on.
    descHeight->textLabel = item->desc;
    descHeight->rectTransform = item->desc->rectTransform();
    item->activeBgColor = Card;
    item->activeTitleColor = Purple;
    item->activeDescColor = Ink;
    // Read rows lose the title's and text's separate colours: both use the same muted ink on a
    // darker or lighter border shade.
    item->inactiveBgColor = Palette::CardBorder;
    item->inactiveTitleColor = Palette::InkMuted;
    item->inactiveDescColor = Palette::InkMuted;
    auto* heights = card->gameObject()->AddComponent<Utilities::HeightAdjuster>();
    // These three texts decide the card's height; the dot and background are left out because they
    // do not depend on the data.
    heights->rectTransforms = {Engine::Ref<Engine::RectTransform>(item->title->rectTransform()),
                               Engine::Ref<Engine::RectTransform>(item->desc->rectTransform()),
                               Engine::Ref<Engine::RectTransform>(item->date->rectTransform())};
    heights->rectTransform = card->rectTransform();
    heights->extraMargin = 40;
    heights->minHeight = 120;
    return item;
}

}  // namespace Kelmir::UI
