// Layouts of a leaderboard entry: a white row with rank, picture, name and entry number on the
// left and the points on the right (the user's own rows on a warm tint), and the podium's
// medal-coloured pillars.
#include "client/lobby/ui_tournament_leaderboard_item_layout.h"

#include <string>

#include "client/style/lobby_style.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

namespace {

// Builds two looks for the same UITournamentLeaderboardItem: a row for the recycling list and a
// pillar for the podium. Both create their labels empty and store them in the item, whose SetData
// or Clear fills them later, and both take their round portrait from this helper. The row is
// returned inactive until it is bound, while a podium place stays active so that it can also stand
// empty. The pillar leaves out the own-entry tint and the entry icon, which the item tolerates
// because it tests its references.
Engine::Image* Picture(Engine::GameObject* parent, Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 at,
                       float size) {
    auto* picture = UiFactory::CreateImage(parent, "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    // Half the side as the radius turns the square into a circle: 36 for the row's 72, 40 for the
    // podium's 80.
    picture->cornerRadius = size / 2;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Place(anchor, at, {size, size});
    return picture;
}

}  // namespace

UITournamentLeaderboardItem* BuildUITournamentLeaderboardItem(Engine::GameObject* parent) {
    auto* card = CardPanel(parent, "LeaderboardItem", 0, 110, 672);
    auto* item = card->AddComponent<UITournamentLeaderboardItem>();
    // Created before the picture and the texts, so that the tint lies beneath them. It stretches
    // over the card and uses a corner radius of its own, which should match the card's outline.
    auto* self = UiFactory::CreateImage(card, "SelfBase", Engine::Gfx::Color::Rgb(0xFFF4CC));
    self->type = Engine::ImageType::Rounded;
    self->cornerRadius = 28;
    self->raycastTarget = false;
    self->rectTransform()->Stretch();
    // SetData shows the tint only when the entry belongs to the signed-in user.
    self->gameObject()->SetActive(false);
    item->selfBase = self->gameObject();
    item->rankText = Label(card, "RankText", "", {0, 0.5f}, {16, 0}, {64, 56}, TextSize::Body, Purple);
    item->rankText->alignment = Engine::TextAnchor::MiddleCenter;
    item->rankText->bold = true;
    // The portrait spans 88 to 160, between the rank, which ends at 80, and the name, which starts
    // at 180.
    item->profileImage = Picture(card, {0, 0.5f}, {88, 0}, 72);
    item->username = Label(card, "Username", "", {0, 1}, {180, -16}, {260, 40}, TextSize::Body, Ink);
    item->username->bold = true;
    auto* icon = UiFactory::CreateImage(card, "EntryIcon", Palette::PrimaryLight);
    icon->type = Engine::ImageType::Rounded;
    icon->cornerRadius = 8;
    icon->raycastTarget = false;
    icon->rectTransform()->Place({0, 0}, {180, 22}, {16, 16});
    // The colour given above is only a start: from rank 4 on, SetData recolours the icon, brown
    // for the user's own entry and white for others.
    item->entryIcon = icon;
    item->entryCaption =
        Label(card, "EntryCaption", "Entry", {0, 0}, {204, 12}, {70, 36}, TextSize::Small, Muted)
            ->gameObject();
    item->entryNumber = Label(card, "EntryNumber", "", {0, 0}, {270, 12}, {120, 36}, TextSize::Small, Muted);
    item->amount =
        Label(card, "Amount", "", {1, 0.5f}, {-24, 0}, {260, 80}, TextSize::Body, Palette::GoldDeep);
    item->amount->alignment = Engine::TextAnchor::MiddleRight;
    item->amount->bold = true;
    card->SetActive(false);
    return item;
}

// `place` must be 1, 2 or 3, because it indexes the three medal colours as place - 1. `x` shifts
// the pillar sideways from the parent's centre, so the caller decides the order of the places.
UITournamentLeaderboardItem* BuildUITournamentPodiumItem(Engine::GameObject* parent, int place, float x) {
    const Engine::Gfx::Color medals[] = {Palette::Gold, Engine::Gfx::Color::Rgb(0xC0C4CC),
                                         Engine::Gfx::Color::Rgb(0xCD7F32)};
    // Raises everything above the pillar's base for the winner. First place gets a pillar of 190,
    // a portrait at 200 and a name at 284; the others get 150, 160 and 244.
    const float lift = place == 1 ? 40 : 0;
    auto* root = UiFactory::CreateObject(parent, "Rank" + std::to_string(place) + "Player");
    UiFactory::Rect(root)->Place({0.5f, 0}, {x, 0}, {210, 300});
    auto* item = root->AddComponent<UITournamentLeaderboardItem>();
    auto* pillar = UiFactory::CreateImage(root, "Pillar", medals[place - 1]);
    pillar->type = Engine::ImageType::Rounded;
    pillar->cornerRadius = 24;
    pillar->raycastTarget = false;
    pillar->rectTransform()->Place({0.5f, 0}, {0, 0}, {200, 150 + lift});
    // Anchored to the pillar's top, so the rank rises with the winner's taller pillar without
    // using `lift` itself.
    item->rankText =
        Label(pillar->gameObject(), "RankText", "", {0.5f, 1}, {0, -8}, {80, 44}, TextSize::Heading, Ink);
    item->rankText->alignment = Engine::TextAnchor::MiddleCenter;
    item->rankText->bold = true;
    // The box is 90 high because SetData writes two lines for the first three ranks: points, then
    // the prize.
    item->amount =
        Label(pillar->gameObject(), "Amount", "", {0.5f, 0}, {0, 8}, {190, 90}, TextSize::Small, Ink);
    item->amount->alignment = Engine::TextAnchor::MiddleCenter;
    item->amount->bold = true;
    item->profileImage = Picture(root, {0.5f, 0}, {0, 160 + lift}, 80);
    item->username = Label(root, "Username", "", {0.5f, 0}, {0, 244 + lift}, {200, 36}, TextSize::Small, Ink);
    item->username->alignment = Engine::TextAnchor::MiddleCenter;
    item->username->bold = true;
    // "Entry 2nd" under the rank, the word muted: the number of the player's entry, not a place.
    auto* caption = Label(pillar->gameObject(), "EntryCaption", "Entry", {0.5f, 1}, {-46, -52}, {84, 30},
                          TextSize::Caption, Palette::PrimaryDark);
    caption->alignment = Engine::TextAnchor::MiddleRight;
    // An empty place must not read "Entry" with no number after it; SetData shows the word and
    // Clear hides it again.
    caption->gameObject()->SetActive(false);
    item->entryCaption = caption->gameObject();
    // The word ends 4 left of the centre and the number starts 4 right of it, so the pair reads as
    // one phrase across the middle of the pillar.
    item->entryNumber = Label(pillar->gameObject(), "EntryNumber", "", {0.5f, 1}, {46, -52}, {84, 30},
                              TextSize::Caption, Palette::PrimaryDark);
    item->entryNumber->alignment = Engine::TextAnchor::MiddleLeft;
    item->entryNumber->bold = true;
    return item;
}

}  // namespace Kelmir::UI
