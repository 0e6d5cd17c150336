// Layout of the leaderboard tab: the podium on top, the message line, then the recycling list.
#include "client/lobby/ui_tournament_leaderboard_list_layout.h"

#include "client/lobby/ui_tournament_leaderboard_item_layout.h"
#include "client/style/lobby_style.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace TextSize = Style::TextSize;

namespace {
// Builds the leaderboard tab from top to bottom: a podium of this height, a message line, and a
// scrolling list that takes the rest. The podium places and the list's row template are all
// leaderboard items, so one SetData serves both.
constexpr float PodiumHeight = 350;
}

UITournamentLeaderboardList* BuildUITournamentLeaderboardList(Engine::GameObject* parent) {
    auto* root = UiFactory::CreateObject(parent, "LeaderboardTab");
    UiFactory::Rect(root)->Stretch();
    auto* tab = root->AddComponent<UITournamentLeaderboardList>();
    auto* podium = UiFactory::CreateObject(root, "Podium");
    UiFactory::Rect(podium)->Place({0.5f, 1}, {0, 0}, {672, PodiumHeight});
    // Second, first and third stand left to right. Places are 210 wide and 220 apart, which leaves
    // a gap of 10.
    tab->rank2Player = BuildUITournamentPodiumItem(podium, 2, -220);
    tab->rank1Player = BuildUITournamentPodiumItem(podium, 1, 0);
    tab->rank3Player = BuildUITournamentPodiumItem(podium, 3, 220);
    tab->errorMessage = Label(root, "ErrorMessage", "", {0.5f, 1}, {0, -PodiumHeight - 10}, {640, 40},
                              TextSize::Small, Style::Palette::Error);
    tab->errorMessage->alignment = Engine::TextAnchor::MiddleCenter;
    tab->errorMessage->gameObject()->SetActive(false);
    auto* area = UiFactory::CreateObject(root, "Entries");
    auto* areaRect = UiFactory::Rect(area);
    areaRect->anchorMin = {0, 0};
    areaRect->anchorMax = {1, 1};
    areaRect->SetOffsetMin({-15, 0});
    // The message line starts 10 below the podium and is 40 high, so the list begins 50 below it.
    areaRect->SetOffsetMax({15, -PodiumHeight - 50});
    auto* list = Utilities::PooledScrollView::Create(area, "Scroll");
    list->PaddingTop = 8;
    list->ItemSpacing = 6;
    list->rowTemplate = BuildUITournamentLeaderboardItem(list->gameObject())->gameObject();
    tab->pooledScrollView = list;
    // The fields are filled before the tab is switched on, because OnEnable needs the list to
    // subscribe to its end event.
    root->SetActive(false);
    return tab;
}

}  // namespace Kelmir::UI
