// Layout of a leaderboard standing.
#include "client/lobby/ui_app_leaderboard_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;

namespace {

// Builds the objects of a standing and hands the labels and the picture to its
// UIAppLeaderboardItem, which fills them later. The podium look has its own branch with a round
// rank badge; the two row looks share the other branch and differ only in colours. The texts start
// empty, so no player shows before SetData. Picture nests the photo in a gold frame and returns
// the inner image, because that is the one whose sprite changes.
Engine::Image* Picture(Engine::GameObject* parent, Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 position,
                       float size) {
    auto* frame = UiFactory::CreateImage(parent, "PictureFrame", Gold);
    frame->type = Engine::ImageType::Rounded;
    // Half of the frame's side, which makes it a circle. For size 112 the frame is 120 wide with
    // radius 60 and the picture 112 with radius 56, leaving a gold ring of 4.
    frame->cornerRadius = size / 2 + 4;
    frame->raycastTarget = false;
    frame->rectTransform()->Place(anchor, position, {size + 8, size + 8});
    auto* picture = UiFactory::CreateImage(frame->gameObject(), "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = size / 2;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {size, size});
    return picture;
}

}  // namespace

// Only the row looks use the width; a podium place keeps its fixed size.
UIAppLeaderboardItem* BuildUIAppLeaderboardItem(Engine::GameObject* parent, const std::string& name,
                                                LeaderboardItemLook look, float width) {
    if (look == LeaderboardItemLook::Podium) {
        auto* place = UiFactory::CreateObject(parent, name);
        UiFactory::Rect(place)->sizeDelta = {200, 280};
        auto* item = place->AddComponent<UIAppLeaderboardItem>();
        item->profileImage = Picture(place, {0.5f, 1}, {0, -40}, 112);
        auto* badge = UiFactory::CreateImage(place, "RankBadge", Gold);
        badge->type = Engine::ImageType::Rounded;
        badge->cornerRadius = 22;
        badge->raycastTarget = false;
        badge->rectTransform()->Place({0.5f, 1}, {0, -146}, {44, 44});
        // The rank is a child of the badge and as large as it, so it stays centred when the badge
        // is moved.
        item->rankText = Label(badge->gameObject(), "Rank", "", {0.5f, 0.5f}, {0, 0}, {44, 44}, 26, Ink);
        item->rankText->alignment = Engine::TextAnchor::MiddleCenter;
        item->rankText->bold = true;
        item->username = Label(place, "Username", "", {0.5f, 1}, {0, -194}, {200, 40}, 26, Card);
        item->username->alignment = Engine::TextAnchor::MiddleCenter;
        item->amount = Label(place, "Amount", "", {0.5f, 1}, {0, -234}, {200, 44}, 30, Gold);
        item->amount->alignment = Engine::TextAnchor::MiddleCenter;
        item->amount->bold = true;
        return item;
    }
    const bool own = look == LeaderboardItemLook::OwnRow;
    auto* row = UiFactory::CreateImage(parent, name, own ? Palette::OwnRow : Card);
    row->type = Engine::ImageType::Rounded;
    row->cornerRadius = Style::Metrics::CardRadius;
    auto* rect = row->rectTransform();
    // Only anchors, pivot and size are set here. The position is left to whoever places the row,
    // and a caller may replace the anchors too.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, 100};
    auto* item = row->gameObject()->AddComponent<UIAppLeaderboardItem>();
    // An ordinary row has the Card colour as its background, so its name needs Ink; the own row
    // has another background and takes Card for the text.
    const auto ink = own ? Card : Ink;
    item->rankText =
        Label(row->gameObject(), "Rank", "", {0, 0.5f}, {16, 0}, {70, 60}, 30, own ? Gold : Purple);
    item->rankText->alignment = Engine::TextAnchor::MiddleCenter;
    item->rankText->bold = true;
    item->profileImage = Picture(row->gameObject(), {0, 0.5f}, {96, 0}, 68);
    item->username = Label(row->gameObject(), "Username", "", {0, 0.5f}, {192, 0}, {260, 60}, 28, ink);
    // At the default width of 672 the amount starts at 672 - 24 - 190 = 458, just past the name's
    // end at 192 + 260 = 452. A row narrower than 666 would make the two overlap.
    item->amount = Label(row->gameObject(), "Amount", "", {1, 0.5f}, {-24, 0}, {190, 60}, 30,
                         own ? Gold : Palette::GoldDeep);
    item->amount->alignment = Engine::TextAnchor::MiddleRight;
    item->amount->bold = true;
    return item;
}

}  // namespace Kelmir::UI
