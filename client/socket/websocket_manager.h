// WebsocketManager: one WebSocket connection to a server, turned into named events that carry
// JSON records. It owns the wire envelope, the handler table (kept across reconnects), the
// connection's notifications, the automatic reconnect and the no-internet overlay hook. It knows
// nothing of Ludo: event names and records belong to its owners (the match controller, the lobby
// socket).
//
// Outbound frames are ["Name",{record}]; inbound frames are ["Name","{record as JSON text}"].
// Every frame text that goes to the log has its credential values ("token") masked.
//
// Reconnects: a close reopens the connection unless HardDisconnect was called; an error always
// does. The reconnect routine shows the overlay, waits 1 second, waits while the device has no
// network, then makes one new attempt; a failed attempt ends in another close or error.
//
// Ownership: a component of its scene object; it owns its connection. The listener list is shared
// by every instance and holds no ownership. Thread safety: main thread only (the engine's
// WebSocket client delivers its notifications there).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/socket/i_websocket_listener.h"
#include "client/socket/json_convertible.h"
#include "client/socket/listener_list.h"
#include "client/socket/socket_event_table.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/net/web_socket_client.h"

namespace Kelmir::Networking {

class WebsocketManager : public Engine::Component {
    ENGINE_REFS(WebsocketManager, NoInternetUI)

public:
    WebsocketManager() = default;
    // A copy takes the settings (address, overlay), never the connection or the handlers.
    WebsocketManager(const WebsocketManager& other);
    ~WebsocketManager() override;

    // Address of the server, set by ConnectToWebsocketServer.
    std::string socketURL;
    // Whether a closed connection is reopened; HardDisconnect clears it for good.
    bool shouldReconnect = true;
    // The current connection; every (re)connect replaces it.
    std::unique_ptr<Engine::Net::WebSocketClient> socket;
    // Raised when a connection opens / closes. Owners subscribe while they are enabled.
    Engine::Event<> OnConnected;
    Engine::Event<> OnDisconnected;
    // Handlers by event name; they belong to the instance, not to the connection.
    SocketEventTable events;
    // Shown while a reconnect is pending, hidden when a connection opens. Optional.
    Engine::Ref<Engine::GameObject> NoInternetUI;

    // Opens a connection to `_socketUrl`, unless one is already open (then the address is ignored).
    void ConnectToWebsocketServer(const std::string& _socketUrl);
    // Stops automatic reconnects after a close, then closes the connection.
    void HardDisconnect();

    // Stores a handler that parses the event's record as a T and calls `callback` with it. Needs
    // an open connection. One handler per name: unregister a name before registering it again.
    template <Engine::Json::Record T>
    void RegisterEvent(const std::string& eventName, std::function<void(const T&)> callback) {
        if (!IsOpen()) {
            Engine::Log::Error("RegisterEvent : " + eventName + " Socket is not connected or null.");
            return;
        }
        Engine::Log::Info("RegisterEvent : " + eventName);
        events.Register<T>(eventName, std::move(callback));
    }
    void UnregisterEvent(const std::string& eventName);

    // Sends ["eventName",{data}] when the connection is open; otherwise logs and drops the event.
    template <Engine::Json::Record T>
    void EmitEvent(const std::string& eventName, const T& data) {
        EmitRecordJson(eventName, Engine::Json::Write(data, Engine::Json::Policy::Socket));
    }
    // The same with an empty record: ["eventName",{}].
    void EmitEvent(const std::string& eventName);

    // The shared listener list (process-wide).
    static void AddNetworkListener(IWebsocketListener* listener);
    static void RemoveListener(IWebsocketListener* listener);
    static void ClearAllListeners();
    static std::size_t NetworkListenerCount();

    bool IsOpen() const;

    // The steps of the connection's notifications. Public so that a frame can be fed in as if it
    // had arrived (tests, fuzzing, benchmarks).
    void OnConnect();
    void OnMessageReceived(const std::string& text);
    void OnDisonnect(int code, const std::string& reason);
    void OnError(const std::string& error);

protected:
    void OnDisable() override;

private:
    static Utilities::ListenerList<IWebsocketListener>& Listeners();

    // Creates the new connection on socketURL and starts opening it.
    void ConnectedToServer();
    Engine::Routine Reconnect();
    void StartReconnect();
    void StopReconnect();
    void ShowOverlay(bool visible);
    void EmitRecordJson(const std::string& eventName, const std::string& recordJson);

    Engine::RoutineHandle reconnectRoutine;
};

}  // namespace Kelmir::Networking
