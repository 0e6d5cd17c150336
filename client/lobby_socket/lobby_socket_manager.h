// LobbySocketManager: the lobby scene's second socket. It connects to the lobby server named by
// the init data, authenticates with the session token ("Init"), pings every 5 seconds, stores
// each snapshot ("Data") in the session and hands it to the lobby listeners in order.
//
// Connecting waits for the init data on a worker thread that looks every 100 ms (engine real
// time) and then queues the connect on the main-thread dispatcher. The worker never touches the
// session: the component mirrors "init data present" and the frame time into the worker's state
// each frame, so the session stays a main-thread object.
//
// Disabling the component (the whole lobby scene is switched off for a match) stops the worker,
// unsubscribes and hard-disconnects the socket; enabling it again connects anew, and that
// connection is reopened after a close like the first one.
//
// Ownership: a component of the lobby scene; the socket is a scene reference. The listener list
// is process-wide and owns nothing. Thread safety: main thread only (the worker is internal).
#pragma once

#include <cstdint>
#include <memory>

#include "client/lobby_socket/i_lobby_data.h"
#include "client/socket/listener_list.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Kelmir::Networking::Lobby {

class LobbySocketManager : public Engine::Component {
    ENGINE_REFS(LobbySocketManager, networkManager)

public:
    LobbySocketManager() = default;
    // A copy takes the socket reference only; never the worker, the subscriptions or the routines.
    LobbySocketManager(const LobbySocketManager& other);
    ~LobbySocketManager() override;

    Engine::Ref<WebsocketManager> networkManager;
    // Milliseconds between the last answered ping and its pong (kept, not shown).
    double latency = 0;

    static void AddDataListener(ILobbyData* listener);
    static void RemoveListener(ILobbyData* listener);
    static void ClearAllListeners();
    static std::size_t DataListenerCount();

    // Steps of the socket's notifications; public so that a test can drive them directly.
    void OnConnected();
    void OnDisconnected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct InitWait;

    static Utilities::ListenerList<ILobbyData>& Listeners();

    void StartInitWait();
    void StopInitWait();
    void PublishFrame();
    void ConnectToLobby();
    void RegisterEvents();
    void StartRegistrationTask(double delay, bool registerAfter);
    Engine::Routine UnRegisterEventsDelayed(double delay, bool registerAfter);
    Engine::Routine sendPing();

    std::shared_ptr<InitWait> initWait;
    Engine::ListenerId connectedListener = 0;
    Engine::ListenerId disconnectedListener = 0;
    Engine::RoutineHandle registrationTask;
    Engine::RoutineHandle pingLoop;
};

}  // namespace Kelmir::Networking::Lobby
