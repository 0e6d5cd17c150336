// Gameplay scene content.
#include "client/match_screens/ludo_gameplay_scene.h"

#include <memory>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/start_battle_game_data.h"
#include "client/backend/data_models/start_game_request.h"
#include "client/backend/session_manager.h"
#include "client/board/ludo_board_builder.h"
#include "client/style/style.h"
#include "client/ui_toolkit/consistent_horizontal_camera_fov.h"
#include "engine/core/game_object.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::GameObject;

// Assembles the gameplay scene's objects and, as a separate step, loads a battle's start data into
// the session. BuildLudoGameplayContent creates camera, socket, controller, board and screens,
// then links those that need each other and returns plain pointers to them. FetchStartBattleData
// works through REST callbacks and leaves its result in the session rather than in the scene
// struct, so it shares no state with the builders.
Engine::Camera* BuildBoardCamera() {
    using Fov = GamePlay::Utilities::ConsistentHorizontalCameraFOV;
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Engine::Transform>();
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    cameraObject->AddComponent<Fov>()->desiredHorizontalSize = BoardCameraHalfWidth;
    // Right from the first frame, before the component's first update.
    const auto screen = Fov::screenSize();
    // Uses the same half width as the component's desiredHorizontalSize, so the first frame is
    // sized for the same target the component works towards.
    camera->orthographicSize = Fov::SizeFor(BoardCameraHalfWidth, screen.x, screen.y);
    camera->backgroundColor = Style::Palette::PrimaryDark;
    camera->clearBackground = true;
    return camera;
}

LudoGameplayScene BuildLudoGameplayContent() {
    LudoGameplayScene scene;
    scene.camera = BuildBoardCamera();

    auto* network = GameObject::Create("GameSocket");
    scene.socket = network->AddComponent<Networking::WebsocketManager>();
    auto* controllerObject = GameObject::Create("GameController");
    scene.controller = controllerObject->AddComponent<Controller::OnlineGameController>();
    scene.controller->networkManager = scene.socket;

    scene.board = LudoBoardBuilder::Build();
    scene.screens = BuildMatchScreens();
    // Linked last because the screen exists only once BuildMatchScreens has run; that builder must
    // have filled noInternet, which is dereferenced here.
    scene.socket->NoInternetUI = scene.screens.noInternet->gameObject();
    return scene;
}

// Each path reports through `done` once, and an empty `done` is accepted. Without a REST client it
// is called before this function returns.
void FetchStartBattleData(const std::string& battleId,
                          std::function<void(bool ok, const std::string&)> done) {
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        if (done) done(false, "No REST client");
        return;
    }
    Networking::DataModels::StartGameRequest request;
    request.battle_id = battleId;
    api->GetStartGameData(
        request,
        [done](const std::string& body) {
            using Envelope =
                Networking::DataModels::RootResponse<Networking::DataModels::StartBattleGameData>;
            auto parsed = Envelope::FromJson(body);
            // An unparsable body gives the fixed text; a parsed reply that lacks success or data
            // passes on its own msg.
            if (!parsed || !parsed->success || !parsed->data) {
                if (done) done(false, parsed ? parsed->msg : std::string("Unreadable start data"));
                return;
            }
            // Stored before done(true), so the callback can already read the session. The data is
            // copied because `parsed` ends with this lambda.
            Networking::Session::SessionManager::GetInstance().SetStartBattleData(
                std::make_shared<Networking::DataModels::StartBattleGameData>(*parsed->data));
            if (done) done(true, "");
        },
        [done](const std::string& message) {
            if (done) done(false, message);
        });
}

}  // namespace Kelmir::Ludo::Gameplay::UI
