// Layout of the battle list: the purple header with back, the balance and the page's links, the
// mode's name under it, and the scrolling list of battle rows built from one row template.
#include "client/lobby/ui_battle_list_page_layout.h"

#include <string>
#include <string_view>
#include <utility>

#include "client/backend/data_models/game_ids.h"
#include "client/lobby/lobby_header_parts.h"
#include "client/style/lobby_style.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Models = Networking::DataModels;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the battle list's object tree and connects it to UIBattleListPage. The root and page
// component are created first, since the header buttons bind to the page's handlers and the labels
// are stored in its fields. BattleRow then makes a single inactive row inside the scroll content,
// and the page clones it for each battle it shows. A change to BattleRow therefore changes every
// row in the list.
constexpr float TabbarSpace = 140;
// Leaves room for a line of links under the back button and balance: they start 112 down and are
// 64 tall, ending at 176 of 200.
constexpr float HeaderHeight = 200;

// One battle's row: entry fee, prize, players online and the Play tag; the page clones it.
UIBattleItem* BattleRow(GameObject* content) {
    auto* row = CardPanel(content, "BattleItem", 0, 150);
    auto* item = row->AddComponent<UIBattleItem>();
    // The button sits on the row itself, so a tap anywhere on the row opens the battle, not just
    // one on the Play tag.
    auto* rowButton = row->AddComponent<Engine::Button>();
    item->button = rowButton;
    Label(row, "EntryCaption", "Entry", {0, 1}, {28, -20}, {180, 34}, 22, Muted);
    item->entryRupee = Label(row, "EntryRupee", "\xE2\x82\xB9", {0, 1}, {28, -62}, {24, 50}, 34, Ink);
    item->entryFee = Label(row, "EntryFee", "", {0, 1}, {44, -62}, {180, 50}, TextSize::Heading, Ink);
    item->entryFee->bold = true;
    Label(row, "RewardCaption", "Prize", {0, 1}, {250, -20}, {180, 34}, 22, Muted);
    Label(row, "RewardRupee", "\xE2\x82\xB9", {0, 1}, {250, -62}, {24, 50}, 34, Gold);
    item->reward =
        Label(row, "Reward", "", {0, 1}, {266, -62}, {180, 50}, TextSize::Heading, Palette::GoldDeep);
    item->reward->bold = true;
    item->onlinePlayers =
        Label(row, "OnlinePlayers", "", {1, 1}, {-28, -20}, {160, 34}, TextSize::Small, Yellow);
    item->onlinePlayers->alignment = Engine::TextAnchor::MiddleRight;
    auto* play = UiFactory::CreateImage(row, "PlayTag", Gold);
    play->type = Engine::ImageType::Rounded;
    play->cornerRadius = 22;
    // The tag is only decoration; it must not catch taps, so that they reach the row's button.
    play->raycastTarget = false;
    play->rectTransform()->Place({1, 0}, {-Metrics::Margin, 20}, {150, 64});
    auto* playText = UiFactory::CreateText(play->gameObject(), "Text", "Play", 28, Ink);
    playText->bold = true;
    playText->alignment = Engine::TextAnchor::MiddleCenter;
    playText->rectTransform()->Stretch();
    // This row is just the pattern for the others; SetData switches each copy on once it is
    // filled.
    row->SetActive(false);
    return item;
}

}  // namespace

UIBattleListPage* BuildUIBattleListPage(GameObject* parent) {
    auto* root = PageRoot(parent, "BattleListPage");
    auto* page = root->AddComponent<UIBattleListPage>();
    auto* header = Header(root, "Battles", HeaderHeight);
    auto* back = LobbyParts::BackButton(header);
    Engine::BindClick(*back, page, &UIBattleListPage::OnBackButton, "UIBattleListPage.OnBackButton");
    // WalletPill returns the balance label and hands back its button through this pointer, which
    // is used right after the call and so must have been set by it.
    Engine::Button* walletButton = nullptr;
    page->amountLbl = LobbyParts::WalletPill(header, &walletButton, {-Metrics::Margin, -Metrics::Margin});
    Engine::BindClick(*walletButton, page, &UIBattleListPage::OnWalletButton,
                      "UIBattleListPage.OnWalletButton");

    struct Link {
        const char* name;
        const char* caption;
        float x, width;
        // Holding the handler as a member pointer lets one loop create and bind all the links; a
        // new link needs only a table entry and its handler.
        void (UIBattleListPage::*handler)();
        const char* handlerName;
    };
    // Each x is the previous link's x plus its width plus a gap of 16: 24 + 220 + 16 = 260, then
    // 260 + 180 + 16 = 456. Widening one link means moving those after it.
    const Link links[] = {
        {"HowToPlayButton", "How to play", 24, 220, &UIBattleListPage::OnHowToPlayButton,
         "UIBattleListPage.OnHowToPlayButton"},
        {"HistoryButton", "History", 260, 180, &UIBattleListPage::OnHistoryButton,
         "UIBattleListPage.OnHistoryButton"},
        {"SupportButton", "Help", 456, 120, &UIBattleListPage::OnSupportButton,
         "UIBattleListPage.OnSupportButton"},
    };
    for (const auto& link : links) {
        auto* button = ButtonAt(header, link.name, link.caption, {0, 1}, {link.x, -112}, {link.width, 64},
                                Palette::PrimaryDeep, Card);
        Engine::BindClick(*button, page, link.handler, link.handlerName);
    }

    // The mode's name under the header, one label per mode.
    const std::pair<std::string_view, const char*> modes[] = {
        {Models::GameIds::ludo_classic, "Ludo Classic"},
        {Models::GameIds::ludo_classic_quick, "Ludo Quick"},
        {Models::GameIds::ludo_move, "Ludo Move"}};
    // The titles lie on top of each other at the same position. Show passes gameElements and the
    // current gameId to GameWiseAssets::Apply, which relies on the ids stored here to pick the
    // title.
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
    // The list stretches with the page, less these insets. The bottom inset is 140 - 120 = 20. The
    // top one of 280 clears the mode title, which starts at 212, is 56 tall and so ends at 268.
    listRect->SetOffsetMin({Metrics::Margin, TabbarSpace - 120});
    listRect->SetOffsetMax({-Metrics::Margin, -280});
    // The scroll view's content must already carry a vertical layout group; it spaces the rows, so
    // they need no positions of their own.
    auto* layout = list->content->GetComponent<Engine::VerticalLayoutGroup>();
    layout->spacing = Metrics::Gap;
    // The template has to live inside the scroll content, because the page adds its clones to the
    // template's parent and clears old rows from there.
    page->battleItemTemplate = BattleRow(list->content->gameObject());
    page->scrollRect = list;
    return page;
}

}  // namespace Kelmir::UI
