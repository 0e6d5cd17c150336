// A minimal blocking HTTP/1.1 client for tests against a service on 127.0.0.1: one request per
// connection, with a receive time-out as the watchdog.
// Thread safety: no shared state; call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kelmir::Server::Testing {

struct LoopbackResponse {
    int status = 0;  // 0: no answer (refused, timed out, or cut off)
    std::string contentType;
    std::string head;  // the status line and headers as they came
    std::string body;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// source: the loopback address to call from (127.0.0.2 is another caller); empty: 127.0.0.1.
LoopbackResponse LoopbackRequest(uint16_t port, const std::string& method, const std::string& target,
                                 const std::string& body = {}, const HeaderList& headers = {},
                                 int timeoutMs = 10000, const std::string& source = {});

inline LoopbackResponse LoopbackPost(uint16_t port, const std::string& target, const std::string& body,
                                     const HeaderList& headers = {}) {
    return LoopbackRequest(port, "POST", target, body, headers);
}

inline LoopbackResponse LoopbackGet(uint16_t port, const std::string& target) {
    return LoopbackRequest(port, "GET", target);
}

// A multipart/form-data body: text fields, then an optional file part.
struct MultipartBody {
    std::string contentType;
    std::string body;
};
MultipartBody BuildMultipart(const std::vector<std::pair<std::string, std::string>>& fields,
                             const std::string& fileField = {}, const std::string& fileName = {},
                             const std::string& fileBytes = {});

}  // namespace Kelmir::Server::Testing
