// Pieces every match screen is built from: labels, cards, pictures, pill buttons, avatars,
// seat colours and the result panel.
#include "client/match_screens/match_layout_parts.h"

#include <functional>
#include <memory>
#include <string>

#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/ui_dice_verification_layout.h"
#include "client/style/computer_badge.h"
#include "client/style/style.h"
#include "client/ui_toolkit/alpha_animator.h"
#include "client/ui_toolkit/image_animation.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/oscillate.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/gfx/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorParameterType;
using Engine::AnimProperty;
using Engine::GameObject;
using Engine::Image;
using Engine::Text;
using Engine::TextAnchor;
using Engine::UiFactory;
using Engine::Gfx::Color;
using Engine::Gfx::Vec2;
namespace Palette = Style::Palette;

namespace Layout {

// Builds plain pieces of screen furniture and joins them into the result card and the result row.
// Label, Card, Picture and PillButton create one object under the given parent, style it and leave
// its placement to the caller, while IconButton and Avatar place theirs too. The two result
// builders nest these pieces and then hand pointers to them to a ResultPlayerUI on the outer
// object, through which the texts and pictures can be changed later. Labels, cards and pictures
// are switched off as raycast targets, so a tap on them is not caught; buttons keep theirs.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
            TextAnchor anchor, bool bold) {
    auto* label = UiFactory::CreateText(parent, name, text, size, color);
    label->alignment = anchor;
    label->bold = bold;
    label->font = bold ? Style::Fonts::SemiBold : Style::Fonts::Regular;
    label->raycastTarget = false;
    return label;
}

Image* Card(GameObject* parent, const std::string& name, Color color, float radius) {
    auto* image = UiFactory::CreateImage(parent, name, color);
    image->type = Engine::ImageType::Rounded;
    image->cornerRadius = radius;
    image->raycastTarget = false;
    return image;
}

// The aspect is preserved because the rect is set later by the caller, and one of another shape
// would otherwise distort the picture.
Image* Picture(GameObject* parent, const std::string& name, const char* asset) {
    auto* image = UiFactory::CreateImage(parent, name);
    image->sprite = Engine::Sprite::FromAsset(asset);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// CreateButton takes only the background colour, so the label is restyled here through its child
// object "Text". Without a Text component on that child the button is still returned, with the
// label style it was created with.
Engine::Button* PillButton(GameObject* parent, const std::string& name, const std::string& text, Color bg,
                           Color fg) {
    auto* button = UiFactory::CreateButton(parent, name, text, bg);
    if (auto* label = button->gameObject()->Find("Text")->GetComponent<Text>()) {
        label->fontSize = Style::TextSize::Button;
        label->color = fg;
        label->bold = true;
        label->font = Style::Fonts::SemiBold;
    }
    return button;
}

// Seat colours of the own panel and the opponent's: the own seat is drawn bottom-left (red for
// seat 0), the opponent across the board.
Color OwnColour() {
    return Style::SeatColours[0];
}
Color OpponentColour() {
    return Style::SeatColours[2];
}

// The text colour cannot be chosen here: the call leaves it to PillButton's default,
// TextOnPrimary. Use PillButton and place it yourself when another colour is needed.
Engine::Button* IconButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                           Vec2 position, Vec2 size, Color bg) {
    auto* button = PillButton(parent, name, text, bg);
    UiFactory::Rect(button->gameObject())->Place(anchor, position, size);
    return button;
}

// Returns the picture, not the ring, so a caller can swap the sprite; the ring is reachable as its
// parent. `size` is the picture's diameter, and `anchor` and `position` place the ring, which is
// 12 larger. For a size of 150 the ring is 162 across with a radius of 81, exactly half, which
// makes it a circle.
Image* Avatar(GameObject* parent, Vec2 anchor, Vec2 position, float size, Color seat) {
    auto* ring = Card(parent, "AvatarRing", seat, size * 0.5f + 6);
    ring->rectTransform()->Place(anchor, position, {size + 12, size + 12});
    auto* picture = UiFactory::CreateImage(ring->gameObject(), "ProfilePic");
    picture->sprite = Engine::Sprite::FromAsset("avatars/avatar_1.svg");
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    // The inset of 6 on each side takes back the 12 added to the ring, so the picture is `size`
    // across and the seat colour shows as a border 6 wide.
    picture->rectTransform()->Stretch(6, 6, 6, 6);
    return picture;
}

// Inside the card everything but the badge's text hangs from the top edge, with y growing upwards,
// so a lower piece has a more negative offset. Moving one piece means checking the next: the
// avatar ring spans 40 to 202 below the edge, the name 220 to 270, the captions 276 to 306 and the
// figures 316 to 366 of the card's 420.
ResultPlayerUI* BuildResultPanel(GameObject* parent, const std::string& name, Vec2 position, Color seat) {
    auto* card = Card(parent, name, Palette::Primary, 28);
    card->rectTransform()->Place({0.5f, 0.5f}, position, {320, 420});
    auto* crown = Card(card->gameObject(), "WinnerBadge", Palette::Gold, 20);
    // The positive offset lifts the badge over the card's edge: of its height of 44, 20 stand
    // above the edge and 24 lie inside the card.
    crown->rectTransform()->Place({0.5f, 1}, {0, 20}, {160, 44});
    auto* crownText = Label(crown->gameObject(), "Text", "WINNER", Style::TextSize::Small,
                            Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    crownText->rectTransform()->Stretch();
    auto* picture = Avatar(card->gameObject(), {0.5f, 1}, {0, -40}, 150, seat);
    auto* label = Label(card->gameObject(), "Username", "", Style::TextSize::Heading, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    label->rectTransform()->Place({0.5f, 1}, {0, -220}, {300, 50});
    auto* scoreCaption = Label(card->gameObject(), "ScoreCaption", "Score", Style::TextSize::Small,
                               Palette::TextMuted, TextAnchor::MiddleCenter);
    scoreCaption->rectTransform()->Place({0.5f, 1}, {-70, -276}, {120, 30});
    auto* score = Label(card->gameObject(), "ScoreText", "0", Style::TextSize::Amount, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    // The score and the amount share a line without overlapping: 120 wide around -70 ends at -10,
    // and 160 wide around 70 starts there. Widening either one needs a shift of the other.
    score->rectTransform()->Place({0.5f, 1}, {-70, -316}, {120, 50});
    auto* amountCaption = Label(card->gameObject(), "AmountCaption", "Won", Style::TextSize::Small,
                                Palette::TextMuted, TextAnchor::MiddleCenter);
    amountCaption->rectTransform()->Place({0.5f, 1}, {70, -276}, {140, 30});
    auto* amount = Label(card->gameObject(), "WinAmount", "", Style::TextSize::Amount, Palette::Gold,
                         TextAnchor::MiddleCenter, true);
    amount->rectTransform()->Place({0.5f, 1}, {70, -316}, {160, 50});
    auto* panel = card->gameObject()->AddComponent<ResultPlayerUI>();
    // At 182 below the edge the badge laps 20 over the bottom of the avatar ring, which ends at
    // 202, and its own end at 216 stays clear of the name at 220.
    panel->computerBadge = Style::ComputerBadge(card->gameObject(), {0.5f, 1}, {0, -182}, {150, 34});
    panel->username = label;
    panel->profilePic = picture;
    panel->scoreText = score;
    panel->winAmountText = amount;
    // The badge's object is handed over rather than its image, so switching it also switches the
    // "WINNER" text beneath it.
    panel->winElemetns = {crown->gameObject()};
    panel->scoreText = score;
    // The score column belongs to move mode; the screen shows it through its score elements.
    (void)scoreCaption;
    return panel;
}

ResultPlayerUI* BuildResultRow(GameObject* parent, const std::string& name, float top) {
    constexpr float Height = 124;
    auto* root = UiFactory::CreateObject(parent, name);
    // `top` counts downwards and y upwards, hence the minus: a top of 300 puts the row's upper
    // edge 300 under the parent's.
    UiFactory::Rect(root)->Place({0.5f, 1}, {0, -top}, {672, Height});
    auto* card = Card(root, "Card", Palette::Primary, 24);
    card->rectTransform()->Stretch();
    // The mark has the same stretch and radius as the card, so it covers the card exactly when it
    // is switched on. It starts off and is handed over as ownMark below.
    auto* own = Card(root, "OwnRow", Palette::OwnRow, 24);
    own->rectTransform()->Stretch();
    own->gameObject()->SetActive(false);

    auto* place =
        Label(root, "Place", "", Style::TextSize::Heading, Palette::Gold, TextAnchor::MiddleCenter, true);
    place->wordWrap = false;
    // The left columns are laid out by hand from the row's left edge: the place ends at 8 + 84 =
    // 92, where the avatar ring begins, and the ring, 84 + 12 wide, ends at 188, leaving 16 before
    // the name at 204.
    place->rectTransform()->Place({0, 0.5f}, {8, 0}, {84, 60});
    auto* picture = Avatar(root, {0, 0.5f}, {92, 0}, 84, Palette::PrimaryLight);
    auto* label = Label(root, "Username", "", Style::TextSize::Body, Palette::TextOnPrimary,
                        TextAnchor::MiddleLeft, true);
    label->wordWrap = false;
    label->rectTransform()->Place({0, 1}, {204, -16}, {230, 44});
    auto* crown = Card(root, "WinnerBadge", Palette::Gold, 16);
    // The name hangs from the top edge and the badge stands on the bottom one. In a row of 124 the
    // name takes 16 to 60 from the top and the badge 72 to 106, so a lower Height eats into the
    // gap of 12 between them.
    crown->rectTransform()->Place({0, 0}, {204, 18}, {116, 34});
    auto* crownText = Label(crown->gameObject(), "Text", "WINNER", Style::TextSize::Caption,
                            Palette::TextOnCard, TextAnchor::MiddleCenter, true);
    crownText->rectTransform()->Stretch();

    auto* scoreCaption = Label(root, "ScoreCaption", "Score", Style::TextSize::Small, Palette::TextMuted,
                               TextAnchor::MiddleCenter);
    scoreCaption->rectTransform()->Place({1, 1}, {-176, -18}, {90, 30});
    auto* score = Label(root, "ScoreText", "0", Style::TextSize::Amount, Palette::TextOnPrimary,
                        TextAnchor::MiddleCenter, true);
    // The right-hand columns count from the right edge: the amount covers 24 to 174 from it and
    // the score starts at 176, so the figures stay 2 apart.
    score->rectTransform()->Place({1, 0}, {-176, 18}, {90, 50});
    auto* amountCaption = Label(root, "AmountCaption", "Won", Style::TextSize::Small, Palette::TextMuted,
                                TextAnchor::MiddleRight);
    amountCaption->rectTransform()->Place({1, 1}, {-24, -18}, {140, 30});
    auto* amount =
        Label(root, "WinAmount", "", Style::TextSize::Amount, Palette::Gold, TextAnchor::MiddleRight, true);
    amount->wordWrap = false;
    amount->rectTransform()->Place({1, 0}, {-24, 18}, {150, 50});

    auto* row = root->AddComponent<ResultPlayerUI>();
    // The badge is centred under the avatar: 88 + 104 / 2 = 140, the same as the ring's middle at
    // 92 + 96 / 2.
    row->computerBadge = Style::ComputerBadge(root, {0, 0}, {88, 4}, {104, 28});
    row->username = label;
    row->profilePic = picture;
    row->scoreText = score;
    row->winAmountText = amount;
    row->winElemetns = {crown->gameObject()};
    row->placeText = place;
    row->ownMark = own->gameObject();
    // The row is handed back hidden, so whoever fills it must also activate it; a row that is not
    // needed can be left alone.
    root->SetActive(false);
    return row;
}

}  // namespace Layout

}  // namespace Kelmir::Ludo::Gameplay::UI
