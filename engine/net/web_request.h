// Web requests over HTTP(S) with libcurl: POST of a raw body, multipart upload and GET with
// progress. Requests run concurrently on one worker thread; progress and results are handed to the
// main thread through MainThreadQueue. A blocking GET serves threads of their own that poll. TLS certificates
// are always verified (system store plus NetSettings::ExtraCaFile); redirects are followed only within the
// original scheme. Header values and bodies are never logged here. Thread safety: call from the main thread;
// callbacks run on the main thread. GetBlocking may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kelmir::Engine::Net {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;
using WebRequestId = std::uint64_t;

struct WebResponse {
    // The exchange completed: an answer with a status line and a whole body arrived.
    bool transportOk = false;
    // HTTP status code, 0 when none arrived.
    int status = 0;
    // Response body bytes (also kept for error statuses; callers decide whether to use them).
    std::string body;
    // Empty on success. curl's message for a transport failure, "Response too large" for a body
    // over the limit, the status line (e.g. "HTTP/1.1 500 Internal Server Error") for status >= 400.
    // A certificate that failed verification (unknown authority, another host's name, a pin that
    // does not match) starts with CertificateRejected, so a page can tell it from a lost network.
    std::string error;

    static constexpr const char* CertificateRejected = "The service's certificate could not be verified";
    static bool IsCertificateRejection(const std::string& message) {
        return message.rfind(CertificateRejected, 0) == 0;
    }

    bool Succeeded() const { return transportOk && status < 400; }
};

// One part of a multipart/form-data body: a text field or a file.
struct FormPart {
    std::string name;
    std::string value;        // the text, or the file's bytes
    std::string fileName;     // files only
    std::string contentType;  // files only
    bool isFile = false;

    static FormPart Text(std::string name, std::string value);
    static FormPart File(std::string name, std::string bytes, std::string fileName, std::string contentType);
};

class WebRequests {
public:
    using Callback = std::function<void(const WebResponse&)>;
    // Fraction 0..1 of the body received; reported at most every 100 ms and 1.0 before a successful
    // result. Stays 0 while the server gives no length.
    using Progress = std::function<void(float fraction)>;

    // timeoutSeconds covers the whole request; 0 means none. A header with an empty value is sent
    // with an empty value. A header whose name or value holds a line break fails the request.
    static WebRequestId Post(const std::string& url, const WebHeaders& headers, std::string body,
                             double timeoutSeconds, Callback callback);
    static WebRequestId PostMultipart(const std::string& url, const WebHeaders& headers,
                                      std::vector<FormPart> parts, double timeoutSeconds, Callback callback);
    static WebRequestId Get(const std::string& url, const WebHeaders& headers, double timeoutSeconds,
                            Progress progress, Callback callback);

    // A GET on the calling thread that returns when the answer is in or the time-out ends: for a
    // thread of its own that polls (the main thread never waits on the network). Same limits,
    // certificate rules and error texts as the forms above; nothing goes through the main thread.
    static WebResponse GetBlocking(const std::string& url, const WebHeaders& headers, double timeoutSeconds);

    // Stops a request; neither its progress nor its callback is delivered afterwards. Returns false
    // when the request had already been delivered (or never existed).
    static bool Abort(WebRequestId id);
};

}  // namespace Kelmir::Engine::Net
