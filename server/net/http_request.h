// One HTTP request as the listener hands it to the service's handler.
#pragma once

#include <string>
#include <string_view>

namespace Kelmir::Server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // the target without the query
    std::string query;   // the raw text after '?'
    std::string contentType;
    std::string authorization;
    std::string origin;  // the Origin header of a browser's request, empty otherwise
    std::string host;    // the Host header as sent ("127.0.0.1:8080")
    std::string body;
    std::string remoteAddress;
    // The caller is on this machine itself: a loopback peer that is no proxy. A request carrying
    // forwarding headers (Forwarded, X-Forwarded-For, X-Real-IP, Via, ...) came from elsewhere
    // through a proxy on this machine, so it never counts as local.
    bool fromLoopback = false;
    // One query parameter, percent-decoded; empty when absent.
    std::string QueryParam(std::string_view name) const;
};

}  // namespace Kelmir::Server
