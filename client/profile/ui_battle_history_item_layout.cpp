// Layout of a battle history row: the two players face to face, the result on the right, the
// game, room and date underneath, inside a coloured border.
#include "client/profile/ui_battle_history_item_layout.h"

#include "client/style/computer_badge.h"
#include "client/style/lobby_style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

namespace {

// Builds the widget tree of one battle row and hands its parts to a UIBattleHistoryItem, which
// later fills them. The button itself is the row: its image is the coloured border, and a slightly
// smaller card on top carries everything else. Winnings and loss widgets share the upper right
// corner, so they depend on SetData showing one group and hiding the other. Positions are fixed
// offsets from the card's corners; of the sizes here, only the row and the divider follow the
// given width.
constexpr const char* Rupee = "\xE2\x82\xB9";

// The radius of 32 is half of the 64 side, which makes the picture a circle. It takes no raycasts,
// so that a tap on it goes to the row's button.
Engine::Image* Picture(Engine::GameObject* parent, const char* name, float x) {
    auto* picture = UiFactory::CreateImage(parent, name, Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = 32;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0, 1}, {x, -20}, {64, 64});
    return picture;
}

// Sits under a picture placed at the same x: the picture ends 20 + 64 = 84 below the top and the
// mark starts at 88. Returns the object rather than the label, since SetData only switches it on
// and off.
Engine::GameObject* WonMark(Engine::GameObject* parent, const char* name, float x) {
    auto* mark = Label(parent, name, "WON", {0, 1}, {x, -88}, {64, 24}, TextSize::Caption, Palette::Success);
    mark->alignment = Engine::TextAnchor::MiddleCenter;
    mark->bold = true;
    return mark->gameObject();
}

}  // namespace

UIBattleHistoryItem* BuildUIBattleHistoryItem(Engine::GameObject* parent, float width) {
    auto* button = UiFactory::CreateButton(parent, "UIBattleHistoryItem", "", Palette::CardBorder);
    // The row has its own labels, so the button's built-in caption is hidden.
    if (auto* text = button->gameObject()->Find("Text")) text->SetActive(false);
    auto* border = button->gameObject()->GetComponent<Engine::Image>();
    border->type = Engine::ImageType::Rounded;
    border->cornerRadius = Style::Metrics::CardRadius;
    auto* rect = UiFactory::Rect(button->gameObject());
    // With both anchors at one point, sizeDelta is the row's actual size and does not stretch with
    // the parent.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, 176};
    auto* item = button->gameObject()->AddComponent<UIBattleHistoryItem>();
    item->button = button;
    item->bgBorder = border;
    // SetData picks between these two colours for the border; until then it keeps the neutral
    // colour given to the button.
    item->greenColor = Palette::Success;
    item->redColor = Palette::Alert;
    auto* card = UiFactory::CreateImage(button->gameObject(), "Card", Card);
    card->type = Engine::ImageType::Rounded;
    // The card is inset by 3 on each side, so a radius smaller by 3 keeps the border equally thick
    // around the corners.
    card->cornerRadius = Style::Metrics::CardRadius - 3;
    card->raycastTarget = false;
    card->rectTransform()->Stretch(3, 3, 3, 3);
    auto* body = card->gameObject();

    item->profileImageSelf = Picture(body, "ProfileImageSelf", 20);
    Label(body, "You", "You", {0, 1}, {96, -22}, {150, 32}, TextSize::Small, Ink)->bold = true;
    item->scoreSelf = Label(body, "ScoreSelf", "", {0, 1}, {96, -56}, {150, 28}, TextSize::Caption, Ink);
    item->wonObjectSelf = WonMark(body, "WonObjectSelf", 20);
    Label(body, "Versus", "vs", {0, 1}, {236, -36}, {40, 32}, TextSize::Small, Muted)->alignment =
        Engine::TextAnchor::MiddleCenter;
    item->profileImageOpponent = Picture(body, "ProfileImageOpponent", 286);
    item->usernameOpponent =
        Label(body, "UsernameOpponent", "", {0, 1}, {362, -22}, {150, 32}, TextSize::Small, Ink);
    item->usernameOpponent->bold = true;
    item->usernameOpponent->wordWrap = false;
    item->scoreOpponent =
        Label(body, "ScoreOpponent", "", {0, 1}, {362, -56}, {150, 28}, TextSize::Caption, Ink);
    item->wonObjectOpponent = WonMark(body, "WonObjectOpponent", 286);
    item->computerBadgeOpponent = Style::ComputerBadge(body, {0, 1}, {362, -88}, {120, 26});

    // The result: winnings for a win, "Lost" with the entry fee otherwise.
    auto* winning = UiFactory::CreateObject(body, "WinningAmountObject");
    // Starts at the same place as the "Lost" label below. Its left edge is 170 from the card's
    // right edge, while the opponent's name ends at 362 + 150 = 512, so the two stay apart only on
    // a card at least 682 wide.
    UiFactory::Rect(winning)->Place({1, 1}, {-20, -20}, {150, 72});
    auto* wonCaption = Label(winning, "Caption", "Won", {1, 1}, {0, 0}, {150, 28}, TextSize::Caption, Muted);
    wonCaption->alignment = Engine::TextAnchor::MiddleRight;
    item->winningAmount =
        Label(winning, "WinningAmount", "", {1, 1}, {0, -30}, {120, 40}, TextSize::Body, Palette::Success);
    item->winningAmount->alignment = Engine::TextAnchor::MiddleRight;
    item->winningAmount->bold = true;
    // The sign is a label of its own, placed 120 from the right where the amount's box ends; 120 +
    // 30 fills the holder's 150. A change to one width needs the other changed too.
    Label(winning, "Rupee", Rupee, {1, 1}, {-120, -30}, {30, 40}, TextSize::Body, Palette::Success)
        ->alignment = Engine::TextAnchor::MiddleRight;
    item->winningAmountObject = winning;
    auto* lost =
        Label(body, "LostObject", "Lost", {1, 1}, {-20, -20}, {150, 28}, TextSize::Caption, Palette::Alert);
    lost->alignment = Engine::TextAnchor::MiddleRight;
    lost->bold = true;
    item->lostObject = lost->gameObject();
    // A separate object from "Lost", so SetData has to switch both. It starts at 50, just under
    // that label, which ends at 20 + 28 = 48.
    auto* entry = UiFactory::CreateObject(body, "EntryAmountObject");
    UiFactory::Rect(entry)->Place({1, 1}, {-20, -50}, {150, 40});
    item->entryAmount = Label(entry, "EntryAmount", "", {1, 1}, {0, 0}, {110, 40}, TextSize::Body, Ink);
    item->entryAmount->alignment = Engine::TextAnchor::MiddleRight;
    Label(entry, "Caption", std::string("Entry ") + Rupee, {1, 1}, {-110, 0}, {90, 40}, TextSize::Caption,
          Muted)
        ->alignment = Engine::TextAnchor::MiddleRight;
    item->entryAmountObject = entry;

    auto* line = UiFactory::CreateImage(body, "Divider", Palette::CardBorder);
    line->raycastTarget = false;
    // The card is 176 - 6 = 170 high, so the line's top edge is 170 - 54 = 116 below the card's
    // top, just clear of the WON marks, which end at 88 + 24 = 112.
    line->rectTransform()->Place({0.5f, 0}, {0, 52}, {width - 40, 2});
    item->gameName = Label(body, "GameName", "", {0, 0}, {20, 12}, {180, 32}, TextSize::Caption, Ink);
    item->gameName->wordWrap = false;
    item->gameName->bold = true;
    // A room code is thirteen digits: one line, in the room the date leaves.
    item->roomCode = Label(body, "RoomCode", "", {0, 0}, {200, 12}, {200, 32}, TextSize::Caption, Muted);
    item->roomCode->wordWrap = false;
    item->roomCode->alignment = Engine::TextAnchor::MiddleCenter;
    // Reaches 20 + 260 = 280 in from the right, and the room code ends at 400 from the left, so
    // the bottom line needs a card at least 680 wide.
    item->date = Label(body, "Date", "", {1, 0}, {-20, 12}, {260, 32}, TextSize::Caption, Muted);
    item->date->alignment = Engine::TextAnchor::MiddleRight;
    return item;
}

}  // namespace Kelmir::UI
