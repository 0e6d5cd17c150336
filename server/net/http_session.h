// One HTTP connection: requests read, limited and answered by the listener's handler; an upgrade
// on a registered path becomes a WebSocket session. Only for this folder's sources.
#pragma once

#include <memory>

#include "server/net/connection_slot.h"
#include "server/net/listener_state.h"
#include "server/net/service_strand.h"

namespace Kelmir::Server {

// Serves the connection until the peer or a limit ends it.
void StartHttpSession(tcp::socket socket, const ListenerState& owner, const asio::ip::address& peer,
                      std::unique_ptr<ConnectionSlot> slot);

}  // namespace Kelmir::Server
