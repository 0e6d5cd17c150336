#pragma once

#include <map>
#include <string>

#include "server/net/http_listener.h"
#include "server/net/service_strand.h"
#include "server/net/ws_endpoint.h"

namespace Kelmir::Server {

// What every connection reads from the listener; set up before serving, never changed after.
struct ListenerState {
    ListenerConfig config;
    bool TrustsProxy(const std::string& address) const {
        for (const auto& proxy : config.trustedProxies)
            if (proxy == address) return true;
        return false;
    }
    ServiceStrand* service = nullptr;  // where handlers and endpoints run
    HttpListener::Handler handler;
    std::map<std::string, WsEndpoint*> endpoints;
};

}  // namespace Kelmir::Server
