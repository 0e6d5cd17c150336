// Layout of the tournament list: the purple header with the balance, add money and the page's
// links, and the recycling list of tournament rows below it.
#include "client/lobby/ui_tournament_list_page_layout.h"

#include "client/lobby/ui_tournament_item_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {
// Builds the tournament list page: a header with its buttons and balance, and the scrolling list
// below. Each button is bound to a handler of the page component, and the page receives the
// balance label and the list it updates at run time. HeaderHeight sets both the header's size and
// the list's top offset, so changing it moves the two together.
constexpr float HeaderHeight = 200;
}

UITournamentListPage* BuildUITournamentListPage(GameObject* parent) {
    auto* root = PageRoot(parent, "TournamentListPage");
    auto* page = root->AddComponent<UITournamentListPage>();
    auto* header = Header(root, "Tournaments", HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UITournamentListPage::OnBackButton, "UITournamentListPage.OnBackButton");

    // The balance pill opens the wallet; "+" adds money.
    auto* wallet = UiFactory::CreateButton(header, "WalletButton", "", Palette::PrimaryDeep);
    // The add button takes 24 + 64 = 88 from the right edge; a gap of 16 gives the 104 used here.
    UiFactory::Rect(wallet->gameObject())->Place({1, 1}, {-104, -24}, {200, 72});
    page->amountLbl = Label(wallet->gameObject(), "Amount", "", {0, 0.5f}, {18, 0}, {170, 60}, TextSize::Body,
                            Palette::TextOnPrimary);
    page->amountLbl->bold = true;
    Engine::BindClick(*wallet, page, &UITournamentListPage::OnWalletButton,
                      "UITournamentListPage.OnWalletButton");
    auto* add = ButtonAt(header, "AddMoneyButton", "+", {1, 1}, {-24, -24}, {64, 72});
    Engine::BindClick(*add, page, &UITournamentListPage::OnAddMoneyButton,
                      "UITournamentListPage.OnAddMoneyButton");

    // One row of the link table. The handler is a member pointer, so a single loop can bind all
    // the links; handlerName is a separate string and must be kept in step by hand.
    struct Link {
        const char* name;
        const char* caption;
        float x, width;
        void (UITournamentListPage::*handler)();
        const char* handlerName;
    };
    // Each x is the previous link's end plus 16: 24 + 220 + 16 = 260, then 260 + 180 + 16 = 456.
    const Link links[] = {
        {"HowToPlayButton", "How to play", 24, 220, &UITournamentListPage::OnHowToPlayButton,
         "UITournamentListPage.OnHowToPlayButton"},
        {"HistoryButton", "History", 260, 180, &UITournamentListPage::OnHistoryButton,
         "UITournamentListPage.OnHistoryButton"},
        {"SupportButton", "Help", 456, 120, &UITournamentListPage::OnSupportButton,
         "UITournamentListPage.OnSupportButton"},
    };
    for (const auto& link : links) {
        // The links sit 112 down, which is the back button's 24 + 72 plus 16, and end at 176,
        // inside the header's 200.
        auto* button = ButtonAt(header, link.name, link.caption, {0, 1}, {link.x, -112}, {link.width, 64},
                                Palette::PrimaryDeep, Palette::TextOnPrimary);
        Engine::BindClick(*button, page, link.handler, link.handlerName);
    }

    auto* area = UiFactory::CreateObject(root, "TournamentList");
    auto* areaRect = UiFactory::Rect(area);
    areaRect->anchorMin = {0, 0};
    areaRect->anchorMax = {1, 1};
    // The bottom offset keeps the last rows clear of the tab bar. The sides reach 15 beyond the
    // page margin.
    areaRect->SetOffsetMin({Metrics::Margin - 15, Metrics::TabBarHeight + Metrics::Gap});
    areaRect->SetOffsetMax({-(Metrics::Margin - 15), -HeaderHeight});
    auto* list = Utilities::PooledScrollView::Create(area, "Scroll");
    list->ItemSpacing = 10;
    auto* row = BuildUITournamentItem(list->gameObject());
    list->rowTemplate = row->gameObject();
    // The page needs this reference both to listen for the list's end and to fill it; Load drops
    // an answer when it is unset.
    page->pooledScrollView = list;
    return page;
}

}  // namespace Kelmir::UI
