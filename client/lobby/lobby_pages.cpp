// Layouts of the lobby pages and their registration.
#include "client/lobby/lobby_pages.h"

#include <string>

#include "client/backend/data_models/game_ids.h"
#include "client/lobby/all_games_page.h"
#include "client/lobby/home_page.h"
#include "client/lobby/ui_app_leaderboard_page_layout.h"
#include "client/lobby/ui_battle_detail_page.h"
#include "client/lobby/ui_battle_list_page.h"
#include "client/lobby/ui_text_slider_view.h"
#include "client/lobby/ui_tournament_detail_page_layout.h"
#include "client/lobby/ui_tournament_list_page_layout.h"
#include "client/match/lobby_socket_manager.h"
#include "client/shell/page_registry.h"
#include "client/style/lobby_style.h"
#include "engine/core/game_object.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using Engine::Gfx::Vec2;
using namespace LobbyStyle;
namespace Models = Networking::DataModels;

namespace {

constexpr float TabbarSpace = 140;

void Bind(Engine::Button* button, const std::string& handler, std::function<void()> action) {
    button->onClick.AddListener(std::move(action), handler);
}

template <class Page, class Fn>
void BindPage(Engine::Button* button, Page* page, const std::string& handler, Fn fn) {
    Engine::Ref<Page> ref(page);
    button->onClick.AddListener(
        [ref, fn] {
            if (ref) fn(*ref);
        },
        handler);
}

// A count bubble over the top-right corner of `anchor`.
UIAlertBadge* Badge(GameObject* anchor) {
    auto* bubble = UiFactory::CreateImage(anchor, "Badge", Style::Palette::Alert);
    bubble->type = Engine::ImageType::Rounded;
    bubble->cornerRadius = 18;
    bubble->raycastTarget = false;
    bubble->rectTransform()->Place({1, 1}, {6, 6}, {36, 36});
    auto* text = UiFactory::CreateText(bubble->gameObject(), "Count", "0", 22, Card);
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->rectTransform()->Stretch();
    auto* badge = bubble->gameObject()->AddComponent<UIAlertBadge>();
    badge->badgeCountText = text;
    bubble->gameObject()->SetActive(false);
    return badge;
}

// The wallet pill: the rupee glyph and the balance label.
Engine::Text* WalletPill(GameObject* header, Engine::Button** button, Vec2 position) {
    auto* pill = UiFactory::CreateButton(header, "WalletButton", "", Style::Palette::PrimaryDeep);
    UiFactory::Rect(pill->gameObject())->Place({1, 1}, position, {200, 72});
    auto* glyph = Label(pill->gameObject(), "Rupee", "\xE2\x82\xB9", {0, 0.5f}, {18, 0}, {30, 60}, 34, Gold);
    glyph->bold = true;
    auto* amount = Label(pill->gameObject(), "Amount", "", {0, 0.5f}, {48, 0}, {140, 60}, 32, Card);
    amount->bold = true;
    *button = pill;
    return amount;
}

GameObject* BackButton(GameObject* header, std::function<void()> action, const std::string& handler) {
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Style::Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Bind(back, handler, std::move(action));
    return back->gameObject();
}

void BuildLobbySocket(GameObject* parent) {
    auto* object = UiFactory::CreateObject(parent, "LobbySocketManager");
    auto* socket = object->AddComponent<Networking::WebsocketManager>();
    auto* manager = object->AddComponent<Networking::LobbySocketManager>();
    manager->networkManager = socket;
}

struct GameTileContent {
    int id;
    const char* title;
    const char* subtitle;
    const char* art;  // the mode's picture on its accent square
};

}  // namespace

HomePage* HomePage::Create(GameObject* parent) {
    auto* root = PageRoot(parent, "HomePage");
    auto* page = root->AddComponent<HomePage>();
    auto* header = Header(root, "Kelmir Ludo", 120);
    Engine::Button* walletButton = nullptr;
    page->amountLbl = WalletPill(header, &walletButton, {-176, -24});
    BindPage(walletButton, page, "HomePage.OnWalletButton", [](HomePage& p) { p.OnWalletButton(); });
    auto* add = ButtonAt(header, "AddMoneyButton", "+", {1, 1}, {-104, -24}, {64, 72});
    page->addMoneyBtn = add;
    BindPage(add, page, "HomePage.OnAddMoneyButton", [](HomePage& p) { p.OnAddMoneyButton(); });
    auto* bell = ButtonAt(header, "NotificationButton", "!", {1, 1}, {-24, -24}, {64, 72},
                          Style::Palette::PrimaryDeep, Card);
    page->notificationBadge = Badge(bell->gameObject());
    BindPage(bell, page, "HomePage.OnNotificationButton", [](HomePage& p) { p.OnNotificationButton(); });

    // Banner strip: one page per banner, paged by the auto-scroller.
    auto* strip = UiFactory::CreateObject(root, "BannerView");
    UiFactory::Rect(strip)->Place({0.5f, 1}, {0, -144}, {672, 250});
    auto* viewport = UiFactory::CreateObject(strip, "Viewport");
    UiFactory::Rect(viewport)->Place({0.5f, 1}, {0, 0}, {672, 220});
    viewport->AddComponent<Engine::RectMask>();
    auto* content = UiFactory::CreateObject(viewport, "Content");
    auto* contentRect = UiFactory::Rect(content);
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0, 1};
    contentRect->sizeDelta = {672, 220};
    auto* bannerImage = UiFactory::CreateImage(content, "BannerItem", Style::Palette::PicturePlaceholder);
    bannerImage->type = Engine::ImageType::Rounded;
    bannerImage->cornerRadius = 28;
    bannerImage->preserveAspect = false;
    bannerImage->rectTransform()->anchorMin = bannerImage->rectTransform()->anchorMax = {0, 1};
    bannerImage->rectTransform()->pivot = {0, 1};
    bannerImage->rectTransform()->sizeDelta = {672, 220};
    auto* bannerButton = bannerImage->gameObject()->AddComponent<Engine::Button>();
    auto* bannerItem = bannerImage->gameObject()->AddComponent<UIBannerItem>();
    bannerItem->image = bannerImage;
    bannerItem->button = bannerButton;
    bannerImage->gameObject()->SetActive(false);
    auto* scroller = strip->AddComponent<Utilities::PaginatedAutoScroll>();
    scroller->pageWidth = 672;
    scroller->spaceBetweenPages = 24;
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
    page->bannerView = bannerView;

    // Game tiles.
    auto* tiles = UiFactory::CreateObject(root, "GameTiles");
    UiFactory::Rect(tiles)->Place({0.5f, 1}, {0, -410}, {672, 560});
    auto* tilesView = tiles->AddComponent<UIGameTilesView>();
    const GameTileContent games[] = {
        {1, "Ludo Classic", "Four pawns home, classic rules", "pawns/pawn_red.svg"},
        {2, "Ludo Quick", "Shorter games, same board", "dice/dice_6.svg"},
        {3, "Ludo Move", "Score with every move", "pawns/pawn_yellow.svg"}};
    float top = 0;
    for (const auto& game : games) {
        auto* card = CardPanel(tiles, std::string("GameTile") + std::to_string(game.id), top, 150);
        auto* item = card->AddComponent<UIGameTileItem>();
        item->_info.id = game.id;
        item->_info.title = game.title;
        auto* accent = UiFactory::CreateImage(card, "Accent", Purple);
        accent->type = Engine::ImageType::Rounded;
        accent->cornerRadius = 20;
        accent->raycastTarget = false;
        accent->rectTransform()->Place({0, 0.5f}, {24, 0}, {100, 100});
        auto* art = UiFactory::CreateImage(accent->gameObject(), "Art");
        art->sprite = Engine::Sprite::FromAsset(game.art);
        art->preserveAspect = true;
        art->raycastTarget = false;
        art->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {68, 68});
        item->titleTxt = Label(card, "Title", game.title, {0, 1}, {146, -22}, {330, 50}, 34, Ink);
        item->titleTxt->bold = true;
        Label(card, "Description", game.subtitle, {0, 1}, {146, -70}, {330, 36}, 22, Muted);
        item->onlinePlayersTxt =
            Label(card, "OnlinePlayers", "0 Online", {0, 0}, {146, 14}, {300, 36}, 24, Green);
        auto* play = ButtonAt(card, "PlayButton", "Play", {1, 0.5f}, {-24, 0}, {150, 88});
        std::string id = std::to_string(game.id);
        BindPage(play, page, "HomePage.LoadBattles." + id, [id](HomePage& p) { p.LoadBattles(id); });
        tilesView->items.emplace_back(item);
        top += 170;
    }
    auto* tournaments =
        ButtonAt(tiles, "TournamentsButton", "Tournaments", {0.5f, 1}, {0, -top}, {672, 88}, Purple, Card);
    BindPage(tournaments, page, "HomePage.LoadTournaments", [](HomePage& p) { p.LoadTournaments(); });
    page->gameTilesView = tilesView;

    auto* support = ButtonAt(root, "SupportButton", "Help & Support", {0.5f, 0}, {0, TabbarSpace + 10},
                             {672, 88}, Card, Purple);
    page->supportBadge = Badge(support->gameObject());
    BindPage(support, page, "HomePage.OnSupportButton", [](HomePage& p) { p.OnSupportButton(); });
    return page;
}

UIBattleListPage* UIBattleListPage::Create(GameObject* parent) {
    auto* root = PageRoot(parent, "BattleListPage");
    auto* page = root->AddComponent<UIBattleListPage>();
    auto* header = Header(root, "Battles", 200);
    Engine::Ref<UIBattleListPage> ref(page);
    BackButton(
        header,
        [ref] {
            if (ref) ref->OnBackButton();
        },
        "UIBattleListPage.OnBackButton");
    Engine::Button* walletButton = nullptr;
    page->amountLbl = WalletPill(header, &walletButton, {-24, -24});
    BindPage(walletButton, page, "UIBattleListPage.OnWalletButton",
             [](UIBattleListPage& p) { p.OnWalletButton(); });
    auto* howTo = ButtonAt(header, "HowToPlayButton", "How to play", {0, 1}, {24, -112}, {220, 64},
                           Style::Palette::PrimaryDeep, Card);
    BindPage(howTo, page, "UIBattleListPage.OnHowToPlayButton",
             [](UIBattleListPage& p) { p.OnHowToPlayButton(); });
    auto* history = ButtonAt(header, "HistoryButton", "History", {0, 1}, {260, -112}, {180, 64},
                             Style::Palette::PrimaryDeep, Card);
    BindPage(history, page, "UIBattleListPage.OnHistoryButton",
             [](UIBattleListPage& p) { p.OnHistoryButton(); });
    auto* help = ButtonAt(header, "SupportButton", "Help", {0, 1}, {456, -112}, {120, 64},
                          Style::Palette::PrimaryDeep, Card);
    BindPage(help, page, "UIBattleListPage.OnSupportButton",
             [](UIBattleListPage& p) { p.OnSupportButton(); });
    // The mode's name under the header, one label per mode.
    const std::pair<std::string_view, const char*> modes[] = {
        {Models::GameIds::ludo_classic, "Ludo Classic"},
        {Models::GameIds::ludo_classic_quick, "Ludo Quick"},
        {Models::GameIds::ludo_move, "Ludo Move"}};
    for (const auto& [id, name] : modes) {
        auto* title = Label(root, std::string("ModeTitle") + std::string(id), name, {0, 1}, {24, -212},
                            {500, 56}, 34, Purple);
        title->bold = true;
        page->gameElements.push_back(
            GameWiseAssets{std::string(id), {Engine::Ref<GameObject>(title->gameObject())}});
    }
    auto* list = UiFactory::CreateScrollView(root, "BattleList");
    auto* listRect = UiFactory::Rect(list->gameObject());
    listRect->anchorMin = {0, 0};
    listRect->anchorMax = {1, 1};
    listRect->SetOffsetMin({24, TabbarSpace - 120});
    listRect->SetOffsetMax({-24, -280});
    auto* layout = list->content->GetComponent<Engine::VerticalLayoutGroup>();
    layout->spacing = 16;
    auto* row = CardPanel(list->content->gameObject(), "BattleItem", 0, 150);
    auto* item = row->AddComponent<UIBattleItem>();
    auto* rowButton = row->AddComponent<Engine::Button>();
    item->button = rowButton;
    Label(row, "EntryCaption", "Entry", {0, 1}, {28, -20}, {180, 34}, 22, Muted);
    Label(row, "EntryRupee", "\xE2\x82\xB9", {0, 1}, {28, -62}, {24, 50}, 34, Ink);
    item->entryFee = Label(row, "EntryFee", "", {0, 1}, {44, -62}, {180, 50}, 36, Ink);
    item->entryFee->bold = true;
    Label(row, "RewardCaption", "Prize", {0, 1}, {250, -20}, {180, 34}, 22, Muted);
    Label(row, "RewardRupee", "\xE2\x82\xB9", {0, 1}, {250, -62}, {24, 50}, 34, Gold);
    item->reward = Label(row, "Reward", "", {0, 1}, {266, -62}, {180, 50}, 36, Style::Palette::GoldDeep);
    item->reward->bold = true;
    item->onlinePlayers = Label(row, "OnlinePlayers", "", {1, 1}, {-28, -20}, {160, 34}, 24, Yellow);
    item->onlinePlayers->alignment = Engine::TextAnchor::MiddleRight;
    auto* play = UiFactory::CreateImage(row, "PlayTag", Gold);
    play->type = Engine::ImageType::Rounded;
    play->cornerRadius = 22;
    play->raycastTarget = false;
    play->rectTransform()->Place({1, 0}, {-24, 20}, {150, 64});
    auto* playText = UiFactory::CreateText(play->gameObject(), "Text", "Play", 28, Ink);
    playText->bold = true;
    playText->alignment = Engine::TextAnchor::MiddleCenter;
    playText->rectTransform()->Stretch();
    row->SetActive(false);
    page->battleItemTemplate = item;
    page->scrollRect = list;
    return page;
}

UIBattleDetailPage* UIBattleDetailPage::Create(GameObject* parent) {
    auto* root = PageRoot(parent, "BattleDetailPage");
    auto* page = root->AddComponent<UIBattleDetailPage>();
    auto* header = Header(root, "Battle Details", 120);
    Engine::Ref<UIBattleDetailPage> ref(page);
    BackButton(
        header,
        [ref] {
            if (ref) ref->OnBackButton();
        },
        "UIBattleDetailPage.OnBackButton");
    const std::pair<std::string_view, const char*> modes[] = {
        {Models::GameIds::ludo_classic, "Ludo Classic"},
        {Models::GameIds::ludo_classic_quick, "Ludo Quick"},
        {Models::GameIds::ludo_move, "Ludo Move"}};
    for (const auto& [id, name] : modes) {
        auto* title = Label(header, std::string("ModeTitle") + std::string(id), name, {1, 1}, {-24, -24},
                            {240, 72}, 28, Gold);
        title->alignment = Engine::TextAnchor::MiddleRight;
        page->gameElements.push_back(
            GameWiseAssets{std::string(id), {Engine::Ref<GameObject>(title->gameObject())}});
    }

    auto* prize = CardPanel(root, "PrizeCard", 144, 360);
    Label(prize, "PrizeCaption", "Prize Pool", {0.5f, 1}, {0, -24}, {400, 40}, 26, Muted)->alignment =
        Engine::TextAnchor::MiddleCenter;
    page->prizePool =
        Label(prize, "PrizePool", "", {0.5f, 1}, {0, -70}, {500, 80}, 64, Style::Palette::GoldDeep);
    page->prizePool->alignment = Engine::TextAnchor::MiddleCenter;
    page->prizePool->bold = true;
    Label(prize, "Rank1Caption", "1st prize", {0, 1}, {32, -170}, {260, 40}, 28, Ink);
    Label(prize, "Rank1Rupee", "\xE2\x82\xB9", {1, 1}, {-200, -170}, {24, 40}, 28, Ink);
    page->WinAmountRank1 = Label(prize, "WinAmountRank1", "", {1, 1}, {-32, -170}, {170, 40}, 28, Ink);
    Label(prize, "Rank2Caption", "2nd prize", {0, 1}, {32, -220}, {260, 40}, 28, Ink);
    Label(prize, "Rank2Rupee", "\xE2\x82\xB9", {1, 1}, {-200, -220}, {24, 40}, 28, Ink);
    page->WinAmountRank2 = Label(prize, "WinAmountRank2", "", {1, 1}, {-32, -220}, {170, 40}, 28, Ink);
    Label(prize, "EntryCaption", "Entry fee", {0, 1}, {32, -270}, {260, 40}, 28, Ink);
    Label(prize, "EntryRupee", "\xE2\x82\xB9", {1, 1}, {-200, -270}, {24, 40}, 28, Ink);
    page->entryFee = Label(prize, "EntryFee", "", {1, 1}, {-32, -270}, {170, 40}, 28, Ink);
    page->onlinePlayers = Label(prize, "OnlinePlayers", "", {0.5f, 0}, {0, 14}, {400, 36}, 24, Muted);
    page->onlinePlayers->alignment = Engine::TextAnchor::MiddleCenter;

    auto* deduction = CardPanel(root, "DeductionDetails", 524, 380);
    Label(deduction, "Caption", "Entry fee is taken from", {0, 1}, {32, -24}, {600, 40}, 28, Purple)->bold =
        true;
    const std::pair<const char*, Engine::Ref<Engine::Text>*> rows[] = {{"Main balance", &page->fromMainBal},
                                                                       {"Winnings", &page->fromWinBal},
                                                                       {"Bonus", &page->fromBonusBal},
                                                                       {"Cashback", &page->fromCashbackBal},
                                                                       {"Total", &page->totalFee}};
    float y = -80;
    int index = 0;
    for (const auto& [caption, field] : rows) {
        bool total = index == 4;
        auto* c = Label(deduction, std::string("Caption") + std::to_string(index), caption, {0, 1}, {32, y},
                        {300, 40}, 28, total ? Ink : Muted);
        c->bold = total;
        Label(deduction, std::string("Rupee") + std::to_string(index), "\xE2\x82\xB9", {1, 1}, {-200, y},
              {24, 40}, 28, Ink);
        *field = Label(deduction, caption, "", {1, 1}, {-32, y}, {170, 40}, 28, Ink);
        (*field)->bold = total;
        y -= total ? 0 : 56;
        ++index;
    }
    deduction->SetActive(false);
    page->deductionDetails = deduction;

    auto* confirm = ButtonAt(root, "ConfirmAndPlayButton", "", {0.5f, 0}, {0, 40}, {672, 100});
    page->confirmAndPlayButton = confirm;
    confirm->interactable = false;
    Label(confirm->gameObject(), "Caption", "Confirm & Play  \xE2\x82\xB9", {0.5f, 0.5f}, {-40, 0}, {300, 60},
          32, Ink)
        ->bold = true;
    page->entryFeeBtn =
        Label(confirm->gameObject(), "EntryFeeBtn", "", {0.5f, 0.5f}, {150, 0}, {120, 60}, 32, Ink);
    page->entryFeeBtn->bold = true;
    BindPage(confirm, page, "UIBattleDetailPage.OnPlayButton",
             [](UIBattleDetailPage& p) { p.OnPlayButton(); });
    return page;
}

void RegisterLobbyPages() {
    PageRegistry::Register(
        UIPageType::HOME,
        [](GameObject* parent) {
            BuildLobbySocket(parent);
            return HomePage::Create(parent);
        },
        false);
    PageRegistry::Register(UIPageType::BATTLELIST, [](GameObject* p) { return UIBattleListPage::Create(p); });
    PageRegistry::Register(UIPageType::LEADERBOARD, BuildUIAppLeaderboardPage);
    PageRegistry::Register(UIPageType::TOURNAMENTLIST, BuildUITournamentListPage);
    PageRegistry::Register(UIPageType::TOURNAMENTDETAIL, BuildUITournamentDetailPage);
    PageRegistry::Register(UIPageType::BATTLE_DETAILS,
                           [](GameObject* p) { return UIBattleDetailPage::Create(p); });
}

}  // namespace Kelmir::UI
