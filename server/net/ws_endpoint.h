// The seam between the service's network listener and the servers that speak WebSocket on it
// (game server on "/game", lobby server on "/lobby"). The listener owns the sockets; an endpoint
// only sees connections through this interface.
// Thread safety: every endpoint callback runs on the service thread (the Scheduler's strand);
// WsConnection::Send and Close may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Kelmir::Server {

class WsConnection {
public:
    virtual ~WsConnection() = default;
    // Queues one text frame; frames go out in call order. Ignored once the connection is closed.
    virtual void Send(std::string text) = 0;
    // The same, for a frame several sockets get: the text is shared among them, never copied or
    // changed.
    virtual void SendShared(std::shared_ptr<const std::string> frame) { Send(*frame); }
    // From now on this connection's frames go to `route`, called on the connection's own strand in
    // the order they come, instead of to the endpoint's OnText on the service strand; an empty
    // function sends them back to OnText. Frames already on their way to OnText still get there.
    // A connection that cannot route (a test double) keeps calling OnText.
    using FrameRoute = std::function<void(const std::shared_ptr<WsConnection>& self, std::string text)>;
    virtual void RouteFrames(FrameRoute route) { (void)route; }
    // Starts a normal close; OnClose follows.
    virtual void Close() = 0;
    virtual uint64_t Id() const = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string RemoteAddress() const = 0;
};

class WsEndpoint {
public:
    virtual ~WsEndpoint() = default;
    virtual void OnOpen(const std::shared_ptr<WsConnection>& connection) = 0;
    // One complete text frame. Frames over the listener's size limit never arrive here: the listener
    // closes such a connection itself.
    virtual void OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) = 0;
    virtual void OnClose(const std::shared_ptr<WsConnection>& connection) = 0;
};

}  // namespace Kelmir::Server
