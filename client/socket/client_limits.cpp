// The client's network limits handed to the network layer.
#include "client/socket/client_limits.h"

#include "engine/net/net_settings.h"

namespace Kelmir::Networking {

void ClientLimits::Apply() {
    Engine::Net::NetSettings::SetMaxWebSocketMessageBytes(MaxSocketMessageBytes);
    Engine::Net::NetSettings::SetMaxResponseBytes(MaxResponseBytes);
}

}  // namespace Kelmir::Networking
