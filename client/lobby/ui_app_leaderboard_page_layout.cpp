// Layout of the app leaderboard page.
#include "client/lobby/ui_app_leaderboard_page_layout.h"

#include "client/lobby/ui_app_leaderboard_item_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::BindClick;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

namespace {
// Builds the page's objects and stores in its fields the parts it fills later. The podium places
// and the period button hang under the header, while the own standing, the list and the options
// panel hang under the root. Standings come from the same builder in three looks, and the list
// receives one of them as its row template. The drop-down sits on the period button and gets its
// title and panel before the page takes it.
constexpr float TabbarSpace = 140;
// The period labels; the page sends "ALL" for the first and the others in capitals.
constexpr const char* Periods[] = {"All Time", "Today", "This Week", "This Month"};
}  // namespace

UIAppLeaderboardPage* BuildUIAppLeaderboardPage(Engine::GameObject* parent) {
    using Page = UIAppLeaderboardPage;
    auto* root = PageRoot(parent, "AppLeaderboardPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Leaderboard", 500);

    // Podium: second, first (raised) and third.
    const struct {
        const char* name;
        float x, y;
        // Points at the page's own reference, so the loop can store each place straight into its
        // field.
        Engine::Ref<UIAppLeaderboardItem>* field;
    } places[] = {{"Rank2Player", -220, -150, &page->rank2Player},
                  {"Rank1Player", 0, -110, &page->rank1Player},
                  {"Rank3Player", 220, -150, &page->rank3Player}};
    for (const auto& p : places) {
        auto* item = BuildUIAppLeaderboardItem(header, p.name, LeaderboardItemLook::Podium);
        // Places are 220 apart and 200 wide, which leaves 20 between them; -110 against -150
        // raises the first by 40.
        UiFactory::Rect(item->gameObject())->Place({0.5f, 1}, {p.x, p.y}, {200, 280});
        *p.field = item;
    }

    auto* self = BuildUIAppLeaderboardItem(root, "SelfPlayer", LeaderboardItemLook::OwnRow);
    // The builder anchors a row to the top-left; this centres the own standing at the top instead.
    UiFactory::Rect(self->gameObject())->Place({0.5f, 1}, {0, -520}, {672, 100});
    page->selfPlayer = self;

    auto* listArea = UiFactory::CreateObject(root, "LeaderboardList");
    // The own standing runs from 520 to 620 below the top, so starting at 640 leaves a gap of 20.
    // The bottom keeps the tab bar's space free.
    UiFactory::Rect(listArea)->Stretch(Metrics::Margin, TabbarSpace, Metrics::Margin, 640);
    auto* list = Utilities::PooledScrollView::Create(listArea, "Standings");
    // The list area already keeps the side margins, so padding here would make the rows narrower
    // than the own standing.
    list->PaddingLeft = list->PaddingRight = 0;
    list->PaddingTop = 0;
    auto* row =
        BuildUIAppLeaderboardItem(list->gameObject(), "UIAppLeaderboardItem", LeaderboardItemLook::Row);
    // Kept inactive so that the template does not show up as an empty standing.
    row->gameObject()->SetActive(false);
    list->rowTemplate = row->gameObject();
    page->itemTemplate = row;
    page->pooledScrollView = list;

    // The period drop-down: its title opens the options under it.
    auto* filter = ButtonAt(header, "FilterButton", "", {1, 1}, {-Metrics::Margin, -24}, {240, 72},
                            Palette::PrimaryDeep, Card);
    // Starts with the first period, which matches the page's initial type "ALL".
    auto* title = Label(filter->gameObject(), "Title", Periods[0], {0.5f, 0.5f}, {0, 0}, {220, 60}, 26, Card);
    title->alignment = Engine::TextAnchor::MiddleCenter;
    auto* options = UiFactory::CreateImage(root, "PeriodOptions", Card);
    options->type = Engine::ImageType::Rounded;
    options->cornerRadius = Metrics::CardRadius;
    // Four steps of 88 (84 for the button, 4 between) plus 16 for the edges give 368. The options
    // start at -8, -96, -184 and -272. The 4 does not follow the Periods array, so adding a period
    // means changing it too.
    options->rectTransform()->Place({1, 1}, {-Metrics::Margin, -104}, {240, 4 * 88 + 16});
    float y = -8;
    for (const char* period : Periods) {
        auto* option = ButtonAt(options->gameObject(), std::string("Option ") + period, period, {0.5f, 1},
                                {0, y}, {224, 84}, Card, Ink);
        (void)option;
        y -= 88;
    }
    auto* dropdown = filter->gameObject()->AddComponent<UIDropDown>();
    dropdown->titleText = title;
    dropdown->dropDownContent = options->gameObject();
    BindClick(*filter, page, &Page::OnFilterButton, "UIAppLeaderboardPage.OnFilterButton");
    // Start and Show skip a null drop-down without a message, so leaving this out would keep the
    // page on the all-time standings.
    page->filterDropdown = dropdown;
    return page;
}

}  // namespace Kelmir::UI
