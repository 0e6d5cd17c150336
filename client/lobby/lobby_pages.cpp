// Registration of the lobby pages.
#include "client/lobby/lobby_pages.h"

#include "client/lobby/home_page_layout.h"
#include "client/lobby/ui_app_leaderboard_page_layout.h"
#include "client/lobby/ui_battle_detail_page_layout.h"
#include "client/lobby/ui_battle_list_page_layout.h"
#include "client/lobby/ui_how_to_play_page_layout.h"
#include "client/lobby/ui_tournament_detail_page_layout.h"
#include "client/lobby/ui_tournament_list_page_layout.h"
#include "client/lobby_socket/lobby_socket_manager.h"
#include "client/shell/page_registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;

namespace {

// The lobby socket lives beside the home page, so it is in the main scene from its first frame.
void BuildLobbySocket(GameObject* parent) {
    // Socket and manager are components of one object, and the manager is handed the socket it
    // works through once both exist.
    auto* object = UiFactory::CreateObject(parent, "LobbySocketManager");
    auto* socket = object->AddComponent<Networking::WebsocketManager>();
    auto* manager = object->AddComponent<Networking::Lobby::LobbySocketManager>();
    manager->networkManager = socket;
}

}  // namespace

// Ties each page type to the function that builds it under a given parent. A new lobby page needs
// its own entry here.
void RegisterLobbyPages() {
    PageRegistry::Register(
        UIPageType::HOME,
        [](GameObject* parent) {
            // The socket is created inside the home builder, not during registration, because it
            // needs the parent that is passed in only when the page is built. Each run of this
            // builder creates another socket object, and only the page is returned to the
            // registry.
            BuildLobbySocket(parent);
            return BuildHomePage(parent);
        },
        false);
    PageRegistry::Register(UIPageType::BATTLELIST, BuildUIBattleListPage);
    PageRegistry::Register(UIPageType::LEADERBOARD, BuildUIAppLeaderboardPage);
    PageRegistry::Register(UIPageType::TOURNAMENTLIST, BuildUITournamentListPage);
    PageRegistry::Register(UIPageType::TOURNAMENTDETAIL, BuildUITournamentDetailPage);
    PageRegistry::Register(UIPageType::BATTLE_DETAILS, BuildUIBattleDetailPage);
    PageRegistry::Register(UIPageType::HOWTOPLAY, BuildUIHowToPlayPage);
}

}  // namespace Kelmir::UI
