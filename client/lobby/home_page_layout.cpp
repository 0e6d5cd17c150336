// Layout of the home page: the purple header with the player's picture, the balance, add money
// and notifications, the banner strip, the game tiles with their online counts, the tournaments link and help
// & support.
#include "client/lobby/home_page_layout.h"

#include <string>

#include "client/lobby/lobby_header_parts.h"
#include "client/lobby/ui_promoted_tournament_card_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Added to the bottom row's offset: the two buttons there are placed at 140 + 10 = 150 above the
// page's bottom edge.
constexpr float TabbarSpace = 140;
constexpr float ContentWidth = 672;
// Together with the gap of 12 used in the tile loop, each card takes up 148 of the tiles panel.
constexpr float TileHeight = 136;

// The fixed content of one tile. `id` goes into the tile item's info and, as decimal text, becomes
// the argument of its Play button.
struct GameTileContent {
    int id;
    const char* title;
    const char* subtitle;
    const char* art;  // the mode's picture on its accent square
};

// The banner strip: one page per banner, paged by the auto-scroller, with its dots below.
UIBannerView* BannerStrip(GameObject* root) {
    auto* strip = UiFactory::CreateObject(root, "BannerView");
    // The height of 250 is shared by the viewport, 220 at the top, and the dots, 20 at the bottom,
    // which leaves 10 between them. Change the three together.
    UiFactory::Rect(strip)->Place({0.5f, 1}, {0, -144}, {ContentWidth, 250});
    auto* viewport = UiFactory::CreateObject(strip, "Viewport");
    UiFactory::Rect(viewport)->Place({0.5f, 1}, {0, 0}, {ContentWidth, 220});
    // Clips the content to the viewport, so that banners beside the current page stay hidden while
    // the row scrolls.
    viewport->AddComponent<Engine::RectMask>();
    auto* content = UiFactory::CreateObject(viewport, "Content");
    auto* contentRect = UiFactory::Rect(content);
    // With anchors and pivot all at the top-left corner, a wider content extends to the right and
    // its left edge stays put.
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0, 1};
    contentRect->sizeDelta = {ContentWidth, 220};
    auto* bannerImage = UiFactory::CreateImage(content, "BannerItem", Palette::PicturePlaceholder);
    bannerImage->type = Engine::ImageType::Rounded;
    bannerImage->cornerRadius = 28;
    bannerImage->preserveAspect = false;
    bannerImage->rectTransform()->anchorMin = bannerImage->rectTransform()->anchorMax = {0, 1};
    bannerImage->rectTransform()->pivot = {0, 1};
    bannerImage->rectTransform()->sizeDelta = {ContentWidth, 220};
    auto* bannerButton = bannerImage->gameObject()->AddComponent<Engine::Button>();
    auto* bannerItem = bannerImage->gameObject()->AddComponent<UIBannerItem>();
    bannerItem->image = bannerImage;
    bannerItem->button = bannerButton;
    // This banner serves as the view's itemTemplate, so it is kept inactive and does not appear as
    // an empty banner itself.
    bannerImage->gameObject()->SetActive(false);
    auto* scroller = strip->AddComponent<Utilities::PaginatedAutoScroll>();
    // The page width equals the width of the viewport and of the banner template. If one of them
    // changes alone, pages no longer line up with the visible area.
    scroller->pageWidth = ContentWidth;
    scroller->spaceBetweenPages = Metrics::Margin;
    scroller->delayBetweenPages = 3;
    scroller->scrollDuration = 0.6f;
    scroller->contentRectTransform = contentRect;
    auto* dots = UiFactory::CreateObject(strip, "Indicators");
    UiFactory::Rect(dots)->Place({0.5f, 0}, {0, 0}, {300, 20});
    auto* dotsLayout = dots->AddComponent<Engine::HorizontalLayoutGroup>();
    dotsLayout->spacing = 10;
    dotsLayout->childAlignment = Engine::TextAnchor::MiddleCenter;
    auto* dot = UiFactory::CreateImage(dots, "Dot", Card);
    dot->type = Engine::ImageType::Rounded;
    dot->cornerRadius = 7;
    dot->rectTransform()->sizeDelta = {14, 14};
    scroller->indicatorTemplate = dot;
    auto* bannerView = strip->AddComponent<UIBannerView>();
    bannerView->itemTemplate = bannerItem;
    bannerView->autoScroller = scroller;
    return bannerView;
}

}  // namespace

// Creates the page's object tree and wires it in the same pass: the parts that change later are
// stored in the page's fields, and the buttons are bound to its handlers. The page component is
// added right after the root because each binding below needs it. HomePage null-checks these
// fields before use, so a part left out here is skipped there without an error.
HomePage* BuildHomePage(GameObject* parent) {
    auto* root = PageRoot(parent, "HomePage");
    auto* page = root->AddComponent<HomePage>();
    auto* header = Header(root, Style::ProductName, Metrics::HeaderHeight);
    // The player's picture where other pages have their back button.
    auto* picture = UiFactory::CreateImage(header, "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = 36;
    picture->preserveAspect = true;
    // The picture has no handler, so it is left out of hit testing.
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0, 1}, {Metrics::Margin, -Metrics::Margin}, {72, 72});
    page->profileImage = picture;
    Engine::Button* walletButton = nullptr;
    // WalletPill returns the balance label and hands the clickable pill back through the second
    // argument, which is dereferenced on the next line. The header's right side is laid out by
    // offsets from its right edge: the bell at the margin, add money at 104, the pill at 176.
    // Moving one means checking the others.
    page->amountLbl = LobbyParts::WalletPill(header, &walletButton, {-176, -Metrics::Margin});
    Engine::BindClick(*walletButton, page, &HomePage::OnWalletButton, "HomePage.OnWalletButton");
    auto* add = ButtonAt(header, "AddMoneyButton", "+", {1, 1}, {-104, -Metrics::Margin}, {64, 72});
    page->addMoneyBtn = add;
    Engine::BindClick(*add, page, &HomePage::OnAddMoneyButton, "HomePage.OnAddMoneyButton");
    auto* bell = ButtonAt(header, "NotificationButton", "!", {1, 1}, {-Metrics::Margin, -Metrics::Margin},
                          {64, 72}, Palette::PrimaryDeep, Card);
    page->notificationBadge = LobbyParts::Badge(bell->gameObject());
    Engine::BindClick(*bell, page, &HomePage::OnNotificationButton, "HomePage.OnNotificationButton");

    page->bannerView = BannerStrip(root);

    // Game tiles, one card a mode; its Play button opens the mode's battle list.
    auto* tiles = UiFactory::CreateObject(root, "GameTiles");
    // The banner strip starts at 144 and is 250 tall, so it ends at 394; starting the tiles at 410
    // leaves a gap of 16.
    UiFactory::Rect(tiles)->Place({0.5f, 1}, {0, -410}, {ContentWidth, 600});
    auto* tilesView = tiles->AddComponent<UIGameTilesView>();
    // Three cards take 3 * 148 = 444 of the panel's 600, and the tournaments entry follows below
    // them. A fourth card would push that entry to 592, so the panel would need more height.
    const GameTileContent games[] = {
        {1, "Ludo Classic", "Four pawns home, classic rules", "pawns/pawn_red.svg"},
        {2, "Ludo Quick", "Shorter games, same board", "dice/dice_6.svg"},
        {3, "Ludo Move", "Score with every move", "pawns/pawn_yellow.svg"}};
    float top = 0;
    for (const auto& game : games) {
        auto* card = CardPanel(tiles, std::string("GameTile") + std::to_string(game.id), top, TileHeight);
        auto* item = card->AddComponent<UIGameTileItem>();
        item->_info.id = game.id;
        item->_info.title = game.title;
        auto* accent = UiFactory::CreateImage(card, "Accent", Purple);
        accent->type = Engine::ImageType::Rounded;
        accent->cornerRadius = 20;
        accent->raycastTarget = false;
        accent->rectTransform()->Place({0, 0.5f}, {Metrics::Margin, 0}, {100, 100});
        auto* art = UiFactory::CreateImage(accent->gameObject(), "Art");
        art->sprite = Engine::Sprite::FromAsset(game.art);
        art->preserveAspect = true;
        art->raycastTarget = false;
        art->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {68, 68});
        // The three text rows are fitted to the card's height of 136: the title runs from 14 to
        // 60, the description from 60 to 92, and the online count, placed 8 above the bottom, from
        // 94 to 128.
        item->titleTxt = Label(card, "Title", game.title, {0, 1}, {146, -14}, {330, 46}, 34, Ink);
        item->titleTxt->bold = true;
        Label(card, "Description", game.subtitle, {0, 1}, {146, -60}, {330, 32}, 22, Muted);
        item->onlinePlayersTxt =
            Label(card, "OnlinePlayers", "0 Online", {0, 0}, {146, 8}, {300, 34}, TextSize::Small, Green);
        auto* play = ButtonAt(card, "PlayButton", "Play", {1, 0.5f}, {-Metrics::Margin, 0}, {150, 88});
        // The decimal id serves twice: as the argument LoadBattles receives, and as a suffix that
        // keeps the binding names distinct, such as "HomePage.LoadBattles.2".
        std::string id = std::to_string(game.id);
        Engine::BindClick(*play, page, &HomePage::LoadBattles, "HomePage.LoadBattles." + id, id);
        tilesView->items.emplace_back(item);
        // Cards land at 0, 148 and 296. After the loop `top` is 444, which places both the
        // tournaments button and the promoted card.
        top += TileHeight + 12;
    }
    // The promoted tournament, or the plain way into the tournaments while none is promoted.
    auto* tournaments = ButtonAt(tiles, "TournamentsButton", "Tournaments", {0.5f, 1}, {0, -top},
                                 {ContentWidth, Metrics::TouchTarget}, Purple, Card);
    Engine::BindClick(*tournaments, page, &HomePage::LoadTournaments, "HomePage.LoadTournaments");
    // Built at the same `top` as the plain button, so the two share one spot. The card is given
    // that button as plainButton, which ties the pair together.
    page->promotedTournament = BuildUIPromotedTournamentCard(tiles, page, top);
    page->promotedTournament->plainButton = tournaments->gameObject();
    page->gameTilesView = tilesView;

    // The rules and support share the bottom row, half each.
    const float half = (ContentWidth - Metrics::Gap) / 2;
    // The two centres lie (half + Gap) / 2 to either side of the middle. The row therefore spans 2
    // * half + Gap, which is ContentWidth again, and lines up with the cards above.
    auto* rules =
        ButtonAt(root, "HowToPlayButton", "How to play", {0.5f, 0},
                 {-(half + Metrics::Gap) / 2, TabbarSpace + 10}, {half, Metrics::TouchTarget}, Card, Purple);
    Engine::BindClick(*rules, page, &HomePage::OnHowToPlayButton, "HomePage.OnHowToPlayButton");
    auto* support =
        ButtonAt(root, "SupportButton", "Help & Support", {0.5f, 0},
                 {(half + Metrics::Gap) / 2, TabbarSpace + 10}, {half, Metrics::TouchTarget}, Card, Purple);
    page->supportBadge = LobbyParts::Badge(support->gameObject());
    Engine::BindClick(*support, page, &HomePage::OnSupportButton, "HomePage.OnSupportButton");
    return page;
}

}  // namespace Kelmir::UI
