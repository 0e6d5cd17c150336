// The service handler's answer to one HTTP request.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Kelmir::Server {

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // sent as they are, after the standard ones
};

}  // namespace Kelmir::Server
