// The content of the gameplay scene "Ludo" after its audio manager: the camera over the board,
// the game socket with the match controller, the board with its pawns, and every match screen.
// The matchmaking screen starts the match from the session's start data when the scene's first
// frame runs.
// Thread safety: main thread only (called by the scene builder).
#pragma once
#include <functional>
#include <string>

#include "client/board/ludo_board_manager.h"
#include "client/match_controller/online_game_controller.h"
#include "client/match_screens/match_screens_builder.h"

namespace Kelmir::Ludo::Gameplay::UI {

struct LudoGameplayScene {
    Engine::Camera* camera = nullptr;
    Networking::WebsocketManager* socket = nullptr;
    Controller::OnlineGameController* controller = nullptr;
    LudoBoardManager* board = nullptr;
    MatchScreens screens;
};

// Half the world width the board camera keeps in view on every screen taller than 9:16: the
// board (9.6 x 12/11 units) spans 698 of the 720 canvas units across, between the opponent's
// panel and the own panel. On wider screens the camera's floor keeps it at that size, centred.
constexpr float BoardCameraHalfWidth = 5.4f;

LudoGameplayScene BuildLudoGameplayContent();

// "Main Camera": the board's camera over the whole screen, keeping the board's width on every
// screen shape.
Engine::Camera* BuildBoardCamera();

// Development entry without the lobby: fetches the start data of `battleId` through
// "game/start" with the session's token and stores it in the session (SetStartBattleData).
// `done(ok, message)` runs on the main thread.
void FetchStartBattleData(const std::string& battleId, std::function<void(bool ok, const std::string&)> done);

}  // namespace Kelmir::Ludo::Gameplay::UI
