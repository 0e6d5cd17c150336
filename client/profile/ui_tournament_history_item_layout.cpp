// Layout of a tournament history row: the player's picture and rank, entries played, the result
// on the right, the prize places and end date underneath.
#include "client/profile/ui_tournament_history_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

namespace {
// Builds a tournament history row as one large button with the item component on the same object,
// so a tap anywhere on the row counts for it. Fixed captions are written here, while the value
// labels start empty and are kept on the item for SetData to fill. The win and loss blocks share
// the upper right corner, and the prize places and date are measured from the bottom edge.
constexpr const char* Rupee = "\xE2\x82\xB9";
}  // namespace

UITournamentHistoryItem* BuildUITournamentHistoryItem(Engine::GameObject* parent, float width) {
    auto* button = UiFactory::CreateButton(parent, "UITournamentHistoryItem", "", Card);
    // The button's own text is not needed, as the row brings its own labels.
    if (auto* text = button->gameObject()->Find("Text")) text->SetActive(false);
    auto* background = button->gameObject()->GetComponent<Engine::Image>();
    background->type = Engine::ImageType::Rounded;
    background->cornerRadius = Style::Metrics::CardRadius;
    auto* rect = UiFactory::Rect(button->gameObject());
    // With both anchors and the pivot at the top left, the row is positioned by that corner and
    // sizeDelta is its plain size, `width` x 160.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, 160};
    auto* item = button->gameObject()->AddComponent<UITournamentHistoryItem>();
    item->button = button;
    auto* body = button->gameObject();

    auto* picture = UiFactory::CreateImage(body, "ProfileImageSelf", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    // Half of the 64 side, so the picture is round.
    picture->cornerRadius = 32;
    picture->preserveAspect = true;
    // Leaves touches on the picture to the row's button.
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0, 1}, {20, -20}, {64, 64});
    item->profileImageSelf = picture;
    Label(body, "RankCaption", "Rank", {0, 1}, {100, -18}, {120, 28}, TextSize::Caption, Muted);
    item->rankSelf = Label(body, "RankSelf", "", {0, 1}, {100, -46}, {120, 40}, TextSize::Body, Ink);
    item->rankSelf->bold = true;
    Label(body, "EntriesCaption", "Entries played", {0, 1}, {240, -18}, {180, 28}, TextSize::Caption, Muted);
    item->playedEntries =
        Label(body, "PlayedEntries", "", {0, 1}, {240, -46}, {180, 40}, TextSize::Body, Ink);
    // The picture ends at 20 + 64 = 84, so this badge starts 4 below it, with the same left edge
    // and width.
    auto* won =
        Label(body, "WonObjectSelf", "WON", {0, 1}, {20, -88}, {64, 24}, TextSize::Caption, Palette::Success);
    won->alignment = Engine::TextAnchor::MiddleCenter;
    won->bold = true;
    item->wonObjectSelf = won->gameObject();

    // Lies over the same area as LostObject and EntryAmountObject below. That works because
    // SetData shows either this block or those two.
    auto* winning = UiFactory::CreateObject(body, "WinningAmountObject");
    UiFactory::Rect(winning)->Place({1, 1}, {-20, -18}, {170, 72});
    Label(winning, "Caption", "Won", {1, 1}, {0, 0}, {170, 28}, TextSize::Caption, Muted)->alignment =
        Engine::TextAnchor::MiddleRight;
    item->winningAmount =
        Label(winning, "WinningAmount", "", {1, 1}, {0, -30}, {130, 40}, TextSize::Body, Palette::Success);
    item->winningAmount->alignment = Engine::TextAnchor::MiddleRight;
    item->winningAmount->bold = true;
    // The sign has its own label because SetData writes only the amount. It begins where the 130
    // wide amount ends; both need 160 of the block's 170.
    Label(winning, "Rupee", Rupee, {1, 1}, {-130, -30}, {30, 40}, TextSize::Body, Palette::Success)
        ->alignment = Engine::TextAnchor::MiddleRight;
    item->winningAmountObject = winning;
    auto* lost = Label(body, "LostObject", "Not in the prizes", {1, 1}, {-20, -18}, {220, 28},
                       TextSize::Caption, Palette::Alert);
    lost->alignment = Engine::TextAnchor::MiddleRight;
    item->lostObject = lost->gameObject();
    auto* entry = UiFactory::CreateObject(body, "EntryAmountObject");
    // Starts 48 down, just under the lost text, which ends at 18 + 28 = 46. Inside, the 110 wide
    // amount and the 90 wide caption fill the 200 exactly.
    UiFactory::Rect(entry)->Place({1, 1}, {-20, -48}, {200, 40});
    item->entryAmount = Label(entry, "EntryAmount", "", {1, 1}, {0, 0}, {110, 40}, TextSize::Body, Ink);
    item->entryAmount->alignment = Engine::TextAnchor::MiddleRight;
    Label(entry, "Caption", std::string("Entry ") + Rupee, {1, 1}, {-110, 0}, {90, 40}, TextSize::Caption,
          Muted)
        ->alignment = Engine::TextAnchor::MiddleRight;
    item->entryAmountObject = entry;

    auto* line = UiFactory::CreateImage(body, "Divider", Palette::CardBorder);
    line->raycastTarget = false;
    // Leaves 20 free at each side: a row 672 wide gets a line of 632. It sits 52 above the bottom
    // edge, clear of the labels below, which reach up to 12 + 32 = 44.
    line->rectTransform()->Place({0.5f, 0}, {0, 52}, {width - 40, 2});
    Label(body, "WinnersCaption", "Prize places", {0, 0}, {20, 12}, {150, 32}, TextSize::Caption, Muted);
    item->maxWinners = Label(body, "MaxWinners", "", {0, 0}, {160, 12}, {120, 32}, TextSize::Caption, Ink);
    item->date = Label(body, "Date", "", {1, 0}, {-20, 12}, {300, 32}, TextSize::Caption, Muted);
    item->date->alignment = Engine::TextAnchor::MiddleRight;
    return item;
}

}  // namespace Kelmir::UI
