// The connection life cycle, the outbound envelope and the reconnect routine of WebsocketManager.
#include "client/socket/websocket_manager.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/json/json_writer.h"

namespace Kelmir::Networking {

using Engine::Log;

namespace {

// Frame texts carry credentials (the Init records, VERIFIED); they never reach the log unmasked.
std::string Masked(std::string_view text) {
    return Log::IsEnabled() ? Log::MaskCredentials(text) : std::string();
}

}  // namespace

WebsocketManager::WebsocketManager(const WebsocketManager& other)
    : Component(other),
      socketURL(other.socketURL),
      shouldReconnect(other.shouldReconnect),
      NoInternetUI(other.NoInternetUI) {}

WebsocketManager::~WebsocketManager() = default;

Utilities::ListenerList<IWebsocketListener>& WebsocketManager::Listeners() {
    static Utilities::ListenerList<IWebsocketListener> list("WebsocketManager");
    return list;
}

void WebsocketManager::AddNetworkListener(IWebsocketListener* listener) {
    Listeners().Add(listener);
}

void WebsocketManager::RemoveListener(IWebsocketListener* listener) {
    Listeners().Remove(listener);
}

void WebsocketManager::ClearAllListeners() {
    Listeners().Clear();
}

std::size_t WebsocketManager::NetworkListenerCount() {
    return Listeners().Count();
}

bool WebsocketManager::IsOpen() const {
    return socket && socket->State() == Engine::Net::WebSocketState::Open;
}

void WebsocketManager::ConnectToWebsocketServer(const std::string& _socketUrl) {
    if (IsOpen()) return;
    socketURL = _socketUrl;
    ConnectedToServer();
}

void WebsocketManager::ConnectedToServer() {
    // The old connection (if any) goes away with its pending notifications. The engine client
    // keeps the connection alive with protocol-level pings of its own.
    socket = std::make_unique<Engine::Net::WebSocketClient>();
    socket->onOpen = [this] { OnConnect(); };
    socket->onMessage = [this](const std::string& text) { OnMessageReceived(text); };
    socket->onClose = [this](int code, const std::string& reason) { OnDisonnect(code, reason); };
    socket->onError = [this](const std::string& error) { OnError(error); };
    socket->Connect(socketURL);
}

void WebsocketManager::HardDisconnect() {
    Log::Error("HardDisconnect executed");
    shouldReconnect = false;
    if (socket) socket->Close();
}

void WebsocketManager::UnregisterEvent(const std::string& eventName) {
    if (!socket) {
        Log::Error("UnregisterEvent : " + eventName + " Socket is null.");
        return;
    }
    Log::Info("UnregisterEvent : " + eventName);
    events.Remove(eventName);
}

void WebsocketManager::EmitEvent(const std::string& eventName) {
    EmitEvent(eventName, EmptyJson{});
}

void WebsocketManager::EmitRecordJson(const std::string& eventName, const std::string& recordJson) {
    if (!IsOpen()) {
        Log::Error("Socket is not connected.");
        return;
    }
    if (recordJson.empty()) {
        // The writer failed (and said why); sending {} in its place would pass off a wrong event.
        Log::Error("EmitEvent : " + eventName + " record could not be written; not sent");
        return;
    }
    if (Log::IsEnabled())
        Log::Warning("EmitEvent : eventName : " + eventName + " : data : " + Masked(recordJson));
    std::string frame;
    frame.reserve(eventName.size() + recordJson.size() + 8);
    frame += '[';
    frame += Engine::Json::Quote(eventName);
    frame += ',';
    frame += recordJson;
    frame += ']';
    if (Log::IsEnabled()) Log::Warning("DataToSend : " + Masked(frame));
    socket->Send(std::move(frame));
}

void WebsocketManager::OnConnect() {
    Log::Info(std::string("OnConnect : ") +
              Engine::Net::ToString(socket ? socket->State() : Engine::Net::WebSocketState::Closed));
    OnConnected.Invoke();
    StopReconnect();
    Listeners().ForEachByPosition([](IWebsocketListener& listener) { listener.OnConnected(); });
    ShowOverlay(false);
}

void WebsocketManager::OnMessageReceived(const std::string& text) {
    if (Log::IsEnabled()) Log::Info("OnMessageReceived : " + Masked(text));
    events.Dispatch(text);
}

void WebsocketManager::OnDisonnect(int code, const std::string& reason) {
    (void)code;
    (void)reason;
    Log::Info("OnDisonnect");
    OnDisconnected.Invoke();
    StopReconnect();
    if (shouldReconnect) StartReconnect();
    Listeners().ForEachByPosition([](IWebsocketListener& listener) { listener.OnDisconnected(); });
}

void WebsocketManager::OnError(const std::string& error) {
    Log::Info("OnError : error: " + error);
    StopReconnect();
    StartReconnect();
}

void WebsocketManager::OnDisable() {
    // Routines stop with the component; forget the handle so a later enable starts clean.
    reconnectRoutine.Reset();
}

void WebsocketManager::StartReconnect() {
    // A disabled instance does not reconnect (its routines could not run anyway).
    if (!IsActiveAndEnabled()) return;
    reconnectRoutine = StartRoutine(Reconnect());
}

void WebsocketManager::StopReconnect() {
    if (reconnectRoutine) StopRoutine(reconnectRoutine);
    reconnectRoutine.Reset();
}

Engine::Routine WebsocketManager::Reconnect() {
    ShowOverlay(true);
    // Real time: a paused game (time scale 0) must still get its connection back.
    co_await Engine::WaitForSecondsRealtime(1.0);
    co_await Engine::WaitWhile([] { return !Engine::Device::IsNetworkReachable(); });
    ConnectedToServer();
}

void WebsocketManager::ShowOverlay(bool visible) {
    if (Engine::GameObject* overlay = NoInternetUI.get()) overlay->SetActive(visible);
}

}  // namespace Kelmir::Networking
