// The content of the gameplay scene "Ludo" after its audio manager: the camera over the board,
// the game socket with the match controller, the board with its pawns, and every match screen.
// The matchmaking screen starts the match from the session's start data when the scene's first
// frame runs.
// Thread safety: main thread only (called by the scene builder).
#pragma once
#include <functional>
#include <string>

#include "client/board/ludo_board_manager.h"
#include "client/match/controller/online_game_controller.h"
#include "client/match_screens/match_screens_builder.h"

namespace Kelmir::Ludo::Gameplay::UI {

struct LudoGameplayScene {
    Engine::Camera* camera = nullptr;
    Networking::WebsocketManager* socket = nullptr;
    OnlineGameController* controller = nullptr;
    LudoBoardManager* board = nullptr;
    MatchScreens screens;
};

// World units seen from the board's centre to the top edge: the 9.6-unit board spans 698 of
// the 720 canvas units across, between the opponent's panel and the own panel.
constexpr float BoardCameraSize = 8.8f;

LudoGameplayScene BuildLudoGameplayContent();

// Development entry without the lobby: fetches the start data of `battleId` through
// "game/start" with the session's token and stores it in the session (SetStartBattleData).
// `done(ok, message)` runs on the main thread.
void FetchStartBattleData(const std::string& battleId, std::function<void(bool ok, const std::string&)> done);

}  // namespace Kelmir::Ludo::Gameplay::UI
