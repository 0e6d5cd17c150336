// A WebSocket client connection (ws:// and wss://) carrying text frames, with protocol-level
// keep-alive pings. The I/O runs on a thread shared by all sockets; every notification is handed to
// the main thread through MainThreadQueue and is never delivered once the client is destroyed.
// Thread safety: create, use and destroy on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kelmir::Engine::Net {

enum class WebSocketState { Connecting, Open, Closing, Closed };

// "Connecting", "Open", "Closing", "Closed".
const char* ToString(WebSocketState state);

// One object is one connection: Connect once, then watch the notifications.
//
// How a connection ends (exactly one of onClose / onError is delivered, once):
// - the server closes it with a close frame: onClose(code, reason) with the server's code;
// - Close() was called: onClose, with the server's code when its close frame came back, otherwise
//   1006 and the failure text — whatever else goes wrong afterwards;
// - it could not be opened (bad address, refused, TLS failure, time-out): onError(text);
// - it broke without a close frame (dropped, reset, idle time-out) or an inbound message was over
//   NetSettings::MaxWebSocketMessageBytes: onError(text).
// A close frame that arrives before a transport failure wins: onClose.
class WebSocketClient {
public:
    WebSocketClient();
    // Closes the connection (a normal close when open) and drops every pending notification.
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts opening the connection; the state becomes Connecting. Returns false (and logs) when
    // this object was already connected once; a malformed address is reported through onError.
    bool Connect(const std::string& url);
    // Queues one text frame; frames are written in the order of the calls and the caller never
    // waits. Returns false, sending nothing, unless the state is Open.
    bool Send(std::string text);
    // Starts a normal close (code 1000). No effect unless Connecting or Open.
    void Close();

    // Follows the notifications: Open from onOpen on, Closed from onClose / onError on.
    WebSocketState State() const;

    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(int code, const std::string& reason)> onClose;
    std::function<void(const std::string& error)> onError;

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace Kelmir::Engine::Net
