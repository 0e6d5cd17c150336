// Layout of the game history page: the header, two tab chips, and for each tab a pooled list
// with its message.
#include "client/profile/ui_game_history_page_layout.h"

#include "client/profile/ui_battle_history_item_layout.h"
#include "client/profile/ui_battle_history_list.h"
#include "client/profile/ui_tournament_history_item_layout.h"
#include "client/profile/ui_tournament_history_list.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the game history page: a header, two tab chips and two lists that share the space below
// them. TabList makes each list the same way, with the row layout passed in as a function, and
// leaves its area switched off. The builder then connects the chips to the page's handlers, stores
// the areas in the page and switches the battles area on. From then on ShowTab decides which area
// is active.
constexpr float TabsTop = Metrics::HeaderHeight + Metrics::Gap;
// 64 is the height of the chip row placed at TabsTop, so the lists begin one gap below the chips.
constexpr float ListTop = TabsTop + 64 + Metrics::Gap;

// A tab's area with its pooled list and message; the list's row comes from `row`.
template <class List, class MakeRow>
List* TabList(Engine::GameObject* root, const char* name, MakeRow row) {
    auto* area = UiFactory::CreateObject(root, name);
    UiFactory::Rect(area)->Stretch(Metrics::Margin, 0, Metrics::Margin, ListTop);
    // The list component sits on the area's child so it is built before the area first shows.
    auto* view = Utilities::PooledScrollView::Create(area, "List");
    // The area already keeps the margin at both sides, so the view adds none of its own.
    view->PaddingLeft = view->PaddingRight = 0;
    view->PaddingTop = 0;
    auto* item = row(view->gameObject());
    // The template only serves as the pattern for rows; left active it would show up as an empty
    // row itself.
    item->gameObject()->SetActive(false);
    view->rowTemplate = item->gameObject();
    auto* message = Label(area, "ErrorMessage", "", {0.5f, 1}, {0, -120}, {600, 80}, TextSize::Body, Muted);
    message->alignment = Engine::TextAnchor::MiddleCenter;
    // Hidden until UIHistoryList::OnPage has a refusal or an empty first page to report.
    message->gameObject()->SetActive(false);
    auto* list = area->AddComponent<List>();
    list->pooledScrollView = view;
    list->errorMessage = message;
    // Both areas cover the same space, so each starts switched off and the page shows one at a
    // time.
    area->SetActive(false);
    return list;
}

}  // namespace

UIGameHistoryPage* BuildUIGameHistoryPage(Engine::GameObject* parent) {
    using Page = UIGameHistoryPage;
    auto* root = PageRoot(parent, "GameHistoryPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "My games", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UIGameHistoryPage.OnBackButton");
    auto* help =
        ButtonAt(header, "SupportButton", "Help", {1, 1}, {-24, -24}, {130, 72}, Palette::PrimaryDeep, Card);
    Engine::BindClick(*help, page, &Page::OnSupportButton, "UIGameHistoryPage.OnSupportButton");

    auto* tabs = UiFactory::CreateObject(root, "Tabs");
    // Two chips of 328 at the left and right ends of a row 672 wide leave 672 - 2 * 328 = 16
    // between them.
    UiFactory::Rect(tabs)->Place({0.5f, 1}, {0, -TabsTop}, {672, 64});
    auto* group = tabs->AddComponent<Engine::ToggleGroup>();
    auto* battles = Chip(tabs, "BattlesTab", "Battles", {328, 64}, group);
    UiFactory::Rect(battles->gameObject())->Place({0, 0.5f}, {0, 0}, {328, 64});
    auto* tournaments = Chip(tabs, "TournamentsTab", "Tournaments", {328, 64}, group);
    UiFactory::Rect(tournaments->gameObject())->Place({1, 0.5f}, {0, 0}, {328, 64});
    // The listeners test this Ref on each call, so a toggle that outlives the page does nothing.
    Engine::Ref<Page> self(page);
    battles->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnBattlesTab(on);
        },
        "UIGameHistoryPage.OnBattlesTab");
    tournaments->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnTournamentsTab(on);
        },
        "UIGameHistoryPage.OnTournamentsTab");
    page->battlesTab = battles;
    page->tournamentsTab = tournaments;

    // The page gets the area object, not the list component, because ShowTab switches the whole
    // area, its message included.
    page->battlesHistory =
        TabList<UIBattleHistoryList>(root, "BattlesHistory", [](Engine::GameObject* parent) {
            return BuildUIBattleHistoryItem(parent, 672);
        })->gameObject();
    page->tournamentsHistory =
        TabList<UITournamentHistoryList>(root, "TournamentsHistory", [](Engine::GameObject* parent) {
            return BuildUITournamentHistoryItem(parent, 672);
        })->gameObject();
    // Battles until an intent says otherwise.
    battles->SetIsOnWithoutNotify(true);
    // The silent toggle change above does not reach ShowTab, so the area is switched on here to
    // agree with the chip.
    page->battlesHistory->SetActive(true);
    return page;
}

}  // namespace Kelmir::UI
