// A WebSocket connection after the upgrade: framing, limits and the hand-over of its messages to
// the endpoint. Only for this folder's sources (see service_strand.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/net/connection_slot.h"
#include "server/net/listener_config.h"
#include "server/net/service_strand.h"
#include "server/net/ws_endpoint.h"

namespace Kelmir::Server {

// Completes the handshake of an upgrade request and serves the socket until it closes.
void StartWsSession(tcp::socket socket, http::request<http::string_body> request, WsEndpoint& endpoint,
                    const ListenerConfig& config, ServiceStrand& service, std::string remote,
                    std::unique_ptr<ConnectionSlot> slot);
// Sockets dropped because they read too slowly or took no data in time, since the process started.
uint64_t DroppedWsSessions();

}  // namespace Kelmir::Server
