// Layout of a tournament row: tag and countdown on top, the prize pool and the fee, how full it
// is, then winners and entries.
#include "client/lobby/ui_tournament_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

namespace {
// Builds the card that the tournament list recycles and connects its widgets to a UITournamentItem
// on the same object. Texts that depend on the tournament start empty and are filled by the item's
// SetData, which also binds the tap and activates the card. The fee and the result badge occupy
// one spot, and the item shows one or the other depending on whether the tournament has ended.
constexpr const char* Rupee = "\xE2\x82\xB9";
}

UITournamentItem* BuildUITournamentItem(Engine::GameObject* parent) {
    auto* card = CardPanel(parent, "TournamentItem", 0, 300, 672);
    auto* item = card->AddComponent<UITournamentItem>();
    // The button sits on the card itself, so the whole row is the tap target. The images laid over
    // it turn raycastTarget off so that they do not take the tap.
    item->button = card->AddComponent<Engine::Button>();
    // Replaces the component's built-in red and yellow with the palette's colours for the
    // countdown.
    item->redColor = Palette::Error;
    item->defaultColor = Palette::GoldDeep;

    auto* tag = UiFactory::CreateImage(card, "Tag", Palette::Primary);
    tag->type = Engine::ImageType::Rounded;
    tag->cornerRadius = 18;
    tag->raycastTarget = false;
    tag->rectTransform()->Place({0, 1}, {24, -20}, {150, 40});
    item->tagObject = tag->gameObject();
    item->tagText =
        UiFactory::CreateText(tag->gameObject(), "TagText", "", TextSize::Caption, Palette::TextOnPrimary);
    item->tagText->alignment = Engine::TextAnchor::MiddleCenter;
    item->tagText->bold = true;
    item->tagText->raycastTarget = false;
    item->tagText->rectTransform()->Stretch();
    auto* ends =
        Label(card, "EndsCaption", "Ends in", {1, 1}, {-240, -20}, {100, 40}, TextSize::Caption, Muted);
    ends->alignment = Engine::TextAnchor::MiddleRight;
    item->endsCaption = ends->gameObject();
    // The countdown covers 234 to 24 from the right edge, just clear of the caption ending at 240.
    item->endDateTime = Label(card, "EndDateTime", "", {1, 1}, {-24, -20}, {210, 40}, TextSize::Small, Gold);
    item->endDateTime->alignment = Engine::TextAnchor::MiddleRight;
    item->endDateTime->bold = true;

    Label(card, "PrizeCaption", "Prize Pool", {0, 1}, {24, -76}, {300, 32}, TextSize::Caption, Muted);
    Label(card, "PrizeRupee", Rupee, {0, 1}, {24, -112}, {30, 56}, TextSize::Heading, Palette::GoldDeep)
        ->bold = true;
    // Starts at 44, inside the sign's box of 24 to 54; the space SetData puts before the amount
    // makes up for it.
    item->prizePool =
        Label(card, "PrizePool", "", {0, 1}, {44, -112}, {300, 56}, TextSize::Title, Palette::GoldDeep);
    item->prizePool->bold = true;
    auto* fee = UiFactory::CreateImage(card, "EntryFeeTag", Gold);
    fee->type = Engine::ImageType::Rounded;
    fee->cornerRadius = 32;
    fee->raycastTarget = false;
    fee->rectTransform()->Place({1, 1}, {-24, -84}, {190, 72});
    auto* feeText =
        Label(fee->gameObject(), "EntryRupee", Rupee, {0, 0.5f}, {28, 0}, {30, 56}, TextSize::Body, Ink);
    feeText->bold = true;
    item->entryFee =
        Label(fee->gameObject(), "EntryFee", "", {0, 0.5f}, {50, 0}, {130, 56}, TextSize::Body, Ink);
    item->entryFee->bold = true;
    // The sign and the amount are children of this badge, so hiding the one object removes the
    // whole fee.
    item->entryFeeObject = fee->gameObject();
    // In the fee's place once the tournament is over: the row leads to its result.
    auto* result = UiFactory::CreateImage(card, "ResultTag", Purple);
    result->type = Engine::ImageType::Rounded;
    result->cornerRadius = 32;
    result->raycastTarget = false;
    result->rectTransform()->Place({1, 1}, {-24, -84}, {190, 72});
    auto* resultText = Label(result->gameObject(), "ResultText", "View Result", {0.5f, 0.5f}, {0, 0},
                             {180, 56}, TextSize::Small, Palette::TextOnPrimary);
    resultText->alignment = Engine::TextAnchor::MiddleCenter;
    resultText->bold = true;
    // The row starts in its running look; ShowEnded later switches this badge and the fee in
    // opposite directions.
    result->gameObject()->SetActive(false);
    item->resultObject = result->gameObject();

    auto* slider = UiFactory::CreateSlider(card, "EntriesSlider");
    // Display only: the bar shows the fill ratio, with no dragging and no handle.
    slider->interactable = false;
    UiFactory::Rect(slider->gameObject())->Place({0.5f, 1}, {0, -186}, {624, 14});
    if (auto* handle = slider->handleRect.get()) handle->gameObject()->SetActive(false);
    item->entriesSlider = slider;
    item->filledText = Label(card, "FilledText", "", {0, 1}, {24, -206}, {320, 36}, TextSize::Small, Ink);

    auto* line = UiFactory::CreateImage(card, "Divider", Palette::CardBorder);
    line->raycastTarget = false;
    // The line lies 56 to 58 above the bottom, which is 242 from the top of the 300 high card,
    // exactly where the filled text ends (206 + 36). The footer texts reach up to 50.
    line->rectTransform()->Place({0.5f, 0}, {0, 56}, {624, 2});
    item->totalWinners = Label(card, "TotalWinners", "", {0, 0}, {24, 10}, {300, 40}, TextSize::Small, Ink);
    item->allowedEntries =
        Label(card, "AllowedEntries", "", {1, 0}, {-24, 10}, {260, 40}, TextSize::Small, Purple);
    item->allowedEntries->alignment = Engine::TextAnchor::MiddleRight;
    // Kept inactive so that an unbound row with empty texts is not shown.
    card->SetActive(false);
    return item;
}

}  // namespace Kelmir::UI
