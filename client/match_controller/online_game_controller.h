// OnlineGameController: drives one match on a game server over the game socket. It joins the
// room on every (re)connection, registers its handlers a frame and 0.1 s after each join, keeps
// one ping loop running to measure latency, holds game broadcasts back for 1 second after every
// room snapshot (releasing them in arrival order), hands every record to the match state store,
// and turns the user's actions into events.
//
// Pings: one loop per controller. Each connection open stops the loop of the previous connection
// and starts a fresh one, so exactly one loop runs whatever the number of reconnects, and the
// first ping of every connection goes out 5 seconds after it opened.
//
// Held records also wait while the matchmaking screen covers the board (SetBoardCovered), so the
// first turn's clock starts when the board shows, not under the screen.
//
// Disabling it takes its handlers off the socket's table at once (they capture the controller), so
// a socket that outlives it calls nothing of it.
//
// Ownership: a component of the gameplay scene; it owns the match's store instance and references
// the scene's game socket. Its timed tasks end with it. Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "client/match/error.h"
#include "client/match/game_room.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::Controller {

class OnlineGameController : public BaseGameController {
    ENGINE_REFS_EXTENDS(OnlineGameController, BaseGameController, networkManager)

public:
    std::unique_ptr<Data::LudoDataManager> _dataManager;
    Engine::Ref<Networking::WebsocketManager> networkManager;
    // The room named in Init on the next (re)connect.
    std::string RoomId = "0";
    Data::Init initData;
    // Milliseconds from sending the last answered ping to its pong; -1 while the device is
    // offline. Process-wide, mirrored into the network indicator.
    inline static double latency = 0;
    // While set, game broadcasts other than room snapshots are held back.
    bool isCooldownTime = true;
    // The cool-down after each room snapshot, in seconds.
    static constexpr double waitForCooldown = 1.0;
    // While set (the matchmaking screen still covers the board), game broadcasts other than room
    // snapshots are held back as in the cool-down, and go in arrival order once it is cleared.
    bool boardCovered = false;

    OnlineGameController() = default;
    // A copy takes the settings, never the match in progress.
    OnlineGameController(const OnlineGameController& other);

    void ReadyForTheGame(Data::Init initData) override;
    void PingAvailable() override;
    void OnRollDice() override;
    void OnChatButton(int index, int from, int to) override;
    void OnPawnSelected(int pawnId) override;
    void OnLeaveRoom() override;
    void SetBoardCovered(bool covered) override;
    void SetRoomId(const std::string& roomId) { RoomId = roomId; }

    // Writes the latency here and in the network indicator.
    static void SetLatency(double milliseconds);

    // How many held records wait for the cool-down to end (tests, the automation driver).
    std::size_t HeldCount() const { return held.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnConnected();
    void OnDisconnected();
    void RegisterEvents();
    void StartRegistrationTask(double delay, std::function<void()> callback);
    Engine::Routine UnRegisterEventsDelayed(double delay, std::function<void()> callback);
    Engine::Routine sendPing();
    Engine::Routine invokePostCoolDownTime();
    // Hands `action` over now, or once the cool-down is over, after every record held before it.
    void invokePostCoolDown(std::function<void()> action);
    Engine::Routine ReleaseHeld();
    // Whether records are held back now: the cool-down runs or the board is covered.
    bool Holding() const;
    void OnErrorBroadcast(const Data::Error& error);
    // Sends this client's seed when the snapshot brings the commitment and the service has none.
    void SendSeedIfDue(const Data::GameRoom& room);
    bool seedSentOnConnection = false;

    Engine::RoutineHandle registrationTask;
    Engine::RoutineHandle pingLoop;
    Engine::RoutineHandle releaseTask;
    std::deque<std::function<void()>> held;
    Engine::ListenerId connectedListener = 0;
    Engine::ListenerId disconnectedListener = 0;
    Engine::Ref<Networking::WebsocketManager> subscribedTo;
};

}  // namespace Kelmir::Ludo::Gameplay::Controller
