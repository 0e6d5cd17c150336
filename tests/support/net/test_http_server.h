// An HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests: records every request and
// answers from a queue of canned responses or from a handler, optionally late or never.
// Thread safety: every method may be called from any thread; the handler runs on the server's
// thread. The server stops in the destructor (hung requests are then cut off).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kelmir::Testing {

struct TestHttpRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    bool HasHeader(const std::string& name) const;
    // The first header of that name (any letter case), or "".
    std::string Header(const std::string& name) const;
};

struct TestHttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Wait this long before answering.
    std::chrono::milliseconds delay{0};
    // Never answer (the connection stays open until the server stops).
    bool hang = false;
    // Send the body in chunks without a Content-Length.
    bool chunked = false;
};

// One part of a multipart/form-data body.
struct TestFormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string body;
};

// Splits a multipart/form-data request by the boundary of its Content-Type; empty when malformed.
std::vector<TestFormPart> ParseMultipartForm(const TestHttpRequest& request);

class TestHttpServer {
public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path = "/") const;

    // Queued responses answer first, in order; then the handler; without either: 200 with no body.
    void Enqueue(TestHttpResponse response);
    void SetHandler(Handler handler);

    std::vector<TestHttpRequest> Requests() const;
    int RequestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Kelmir::Testing
