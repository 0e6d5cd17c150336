// Screens that want to hear when either socket connects or disconnects. The list of these
// listeners is shared by every WebsocketManager, so a listener hears every live socket.
// Thread safety: called on the main thread only.
#pragma once

#include "client/socket/websocket_error.h"

namespace Kelmir::Networking {

class IWebsocketListener {
public:
    virtual ~IWebsocketListener() = default;

    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    // Never raised by the socket client; implementations must not rely on it.
    virtual void OnError(const WebsocketError& error) { (void)error; }
};

}  // namespace Kelmir::Networking
