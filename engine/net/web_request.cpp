// Web requests on a libcurl multi handle driven by one worker thread. The callbacks themselves never
// leave the main thread: the worker posts results by request id, and the main thread looks the id
// up, so an aborted request's late result finds nothing to call.
#include "engine/net/web_request.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/net_settings.h"

namespace Kelmir::Engine::Net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

// Main-thread side of a request still waiting for its result.
struct Pending {
    WebRequests::Callback callback;
    WebRequests::Progress progress;
};

// Has no lock: Start, Abort and the posted functions must all run on the main thread.
std::unordered_map<WebRequestId, Pending>& PendingRequests() {
    static std::unordered_map<WebRequestId, Pending> requests;
    return requests;
}

WebRequestId nextId = 1;

// Called from the worker, or from Start when a request could not be prepared. The lookup by id
// happens when the main thread runs the posted function, so an Abort made while the result was
// queued still wins.
void DeliverResult(WebRequestId id, WebResponse response) {
    MainThreadQueue::Post([id, response = std::move(response)] {
        auto& requests = PendingRequests();
        auto found = requests.find(id);
        if (found == requests.end()) return;
        // The entry leaves the map before the callbacks run, because a callback may start or abort
        // requests and so change the map. An Abort of this id from inside the progress call
        // therefore returns false, and the final callback still follows.
        Pending pending = std::move(found->second);
        requests.erase(found);
        if (response.Succeeded() && pending.progress) pending.progress(1.0f);
        if (pending.callback) pending.callback(response);
    });
}

void DeliverProgress(WebRequestId id, float fraction) {
    MainThreadQueue::Post([id, fraction] {
        auto& requests = PendingRequests();
        auto found = requests.find(id);
        if (found == requests.end() || !found->second.progress) return;
        // A copy, because the progress function may abort its own request; that erases the map
        // entry and would destroy the function while it runs.
        auto progress = found->second.progress;
        progress(fraction);
    });
}

// Worker-side state of one request; owns its curl handles.
struct Transfer {
    WebRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    // Curl reads the POST body straight from here without copying it, so it must stay unchanged
    // until the transfer ends.
    std::string requestBody;
    std::string responseBody;
    std::string statusLine;
    std::string extraCaFile;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    bool reportsProgress = false;
    Clock::time_point lastProgress{};
    // Below any real fraction, so that a first report of 0.0 counts as a change.
    float lastFraction = -1.0f;
    char errorText[CURL_ERROR_SIZE] = {};

    // Each handle may still be null when Prepare gave up early. An easy handle that was added to
    // the multi handle must be removed from it first, as TakeRequests, Finish and ~Worker do.
    ~Transfer() {
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // A body of exactly maxBytes passes; one byte more fails. The flag lets ResponseOf tell this
    // case from other write errors.
    if (transfer->responseBody.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    transfer->responseBody.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Curl passes one header line per call, without a terminating zero. "HTTP/1.1 404 Not Found"
    // is stored without its line end and later serves as the error text.
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        transfer->statusLine = line;  // the last one wins: redirects and interim answers come first
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // The total is 0 while the length is unknown, so such downloads report nothing until the final
    // 1.0 from DeliverResult.
    if (downloadTotal <= 0) return 0;
    float fraction =
        static_cast<float>(static_cast<double>(downloadNow) / static_cast<double>(downloadTotal));
    if (fraction > 1.0f) fraction = 1.0f;
    auto now = Clock::now();
    if (fraction != transfer->lastFraction && now - transfer->lastProgress >= ProgressInterval) {
        transfer->lastProgress = now;
        transfer->lastFraction = fraction;
        DeliverProgress(transfer->id, fraction);
    }
    return 0;
}

// Adds the extra certificate authority to the store curl has already filled from the system.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    // The store still belongs to the SSL context and must not be freed here. Loading adds to its
    // certificates instead of replacing them.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (X509_STORE_load_locations(store, transfer->extraCaFile.c_str(), nullptr) != 1) {
        Log::Warning("WebRequests: cannot load the CA file " + transfer->extraCaFile);
        // Any result but CURLE_OK makes curl fail the connection, so an unreadable file stops the
        // request rather than being ignored.
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

// curl_global_init is not thread-safe; both the worker and a blocking request may come first.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The answer of a finished transfer, by the rules of WebResponse.
WebResponse ResponseOf(Transfer& transfer, CURLcode result) {
    WebResponse response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    if (transfer.tooLarge) {
        response.error = "Response too large";
    } else if (result != CURLE_OK) {
        response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
        if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
            result == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
            response.error = std::string(WebResponse::CertificateRejected) + " (" + response.error + ")";
    } else {
        response.transportOk = true;
        response.body = std::move(transfer.responseBody);
        if (response.status >= 400) {
            response.error =
                transfer.statusLine.empty() ? "HTTP " + std::to_string(response.status) : transfer.statusLine;
        }
    }
    return response;
}

// Owns the multi handle and the thread that drives it. Add and Abort only queue work under the
// mutex and wake the thread; adding, running and removing easy handles happens inside Run, since
// curl handles must not be used by two threads at once. The destructor touches them only after the
// thread has ended.
class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex);
            additions.push_back(std::move(transfer));
        }
        // Ends a poll in progress; when the thread is not polling, its next poll returns at once,
        // so new work does not wait out the poll time.
        curl_multi_wakeup(multi);
    }

    void Abort(WebRequestId id) {
        {
            std::lock_guard lock(mutex);
            aborts.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

private:
    Worker() {
        InitCurlOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        // The order matters: the thread must have ended before `active` is touched, each easy
        // handle must leave the multi handle before its Transfer cleans it up, and the multi
        // handle goes last.
        stopping = true;
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
        curl_multi_cleanup(multi);
    }

    void Run() {
        while (!stopping) {
            TakeRequests();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                // The message's fields are passed by value, because removing the handle in Finish
                // invalidates the message.
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            }
            // Sleeps until a socket is ready, a curl time-out is due, a wakeup arrives or one
            // second has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void TakeRequests() {
        std::deque<std::unique_ptr<Transfer>> added;
        std::deque<WebRequestId> aborted;
        {
            std::lock_guard lock(mutex);
            added.swap(additions);
            aborted.swap(aborts);
        }
        // Additions come before aborts: a request both added and aborted since the last round is
        // then found in `active` and removed. In the reverse order its abort would be lost and the
        // transfer would run on.
        for (auto& transfer : added) {
            curl_multi_add_handle(multi, transfer->easy);
            WebRequestId id = transfer->id;
            active.emplace(id, std::move(transfer));
        }
        for (WebRequestId id : aborted) {
            auto found = active.find(id);
            // The transfer may have finished already, or never been added because Prepare failed.
            if (found == active.end()) continue;
            curl_multi_remove_handle(multi, found->second->easy);
            active.erase(found);
        }
    }

    void Finish(CURL* easy, CURLcode result) {
        Transfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        if (!transfer) return;
        WebResponse response = ResponseOf(*transfer, result);
        // The id is copied first, because erasing the entry destroys the Transfer and cleans up
        // its easy handle, which must be out of the multi handle by then.
        WebRequestId id = transfer->id;
        curl_multi_remove_handle(multi, easy);
        active.erase(id);
        DeliverResult(id, std::move(response));
    }

    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> additions;
    std::deque<WebRequestId> aborts;
    std::unordered_map<WebRequestId, std::unique_ptr<Transfer>> active;  // worker thread only
};

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Builds the common part of every request; returns an error text when the request cannot be made.
std::string Prepare(Transfer& transfer, const std::string& url, const WebHeaders& headers,
                    double timeoutSeconds) {
    // Only the presence of a scheme is checked here; one such as ftp fails later in curl through
    // CURLOPT_PROTOCOLS_STR.
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return curl_easy_strerror(CURLE_URL_MALFORMAT);
    std::string scheme = url.substr(0, schemeEnd);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    bool hasExpect = false;
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) ||
            HasLineBreak(value)) {
            return "Invalid request header";
        }
        // "Name;" is curl's way to send a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        if (name.size() == 6 && curl_strnequal(name.c_str(), "Expect", 6)) hasExpect = true;
    }
    // No "100-continue" round trip before larger bodies.
    if (!hasExpect) transfer.headers = curl_slist_append(transfer.headers, "Expect:");

    transfer.easy = curl_easy_init();
    if (!transfer.easy) return "Cannot create a request";
    CURL* easy = transfer.easy;
    transfer.maxBytes = NetSettings::MaxResponseBytes();
    transfer.extraCaFile = NetSettings::ExtraCaFile();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Curl keeps this address, here and for the callbacks, so the Transfer must not move while the
    // handle lives: asynchronous requests hold it by unique_ptr, GetBlocking as a local.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Redirects stay on the scheme of the first URL: one from https to http, or from http to
    // https, fails.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     scheme == "https" || scheme == "http" ? scheme.c_str() : "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer.extraCaFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
    }
    if (timeoutSeconds > 0) {
        long ms = static_cast<long>(timeoutSeconds * 1000.0);
        // Curl takes 0 as no time limit, so a tiny value such as 0.0004 s, which truncates to 0
        // ms, is raised to 1 ms. A timeoutSeconds of 0 or less leaves the request without a total
        // limit.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 1L);
    }
    return {};
}

WebRequestId Start(std::unique_ptr<Transfer> transfer, const std::string& prepareError,
                   WebRequests::Callback callback, WebRequests::Progress progress) {
    WebRequestId id = nextId++;
    transfer->id = id;
    PendingRequests().emplace(id, Pending{std::move(callback), std::move(progress)});
    // A failed preparation is reported through the queue like any other result, so the caller
    // still gets an id and handles errors in one place. The Transfer, whose easy handle may be
    // null, never reaches the worker.
    if (!prepareError.empty()) {
        WebResponse response;
        response.error = prepareError;
        DeliverResult(id, std::move(response));
        return id;
    }
    Worker::Instance().Add(std::move(transfer));
    return id;
}

}  // namespace

FormPart FormPart::Text(std::string name, std::string value) {
    FormPart part;
    part.name = std::move(name);
    part.value = std::move(value);
    return part;
}

FormPart FormPart::File(std::string name, std::string bytes, std::string fileName, std::string contentType) {
    FormPart part;
    part.name = std::move(name);
    part.value = std::move(bytes);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    part.isFile = true;
    return part;
}

WebRequestId WebRequests::Post(const std::string& url, const WebHeaders& headers, std::string body,
                               double timeoutSeconds, Callback callback) {
    auto transfer = std::make_unique<Transfer>();
    std::string error = Prepare(*transfer, url, headers, timeoutSeconds);
    if (error.empty()) {
        // The body is moved into place before its address is taken. The size is given explicitly
        // because the body may hold zero bytes, at which curl would otherwise stop.
        transfer->requestBody = std::move(body);
        curl_easy_setopt(transfer->easy, CURLOPT_POST, 1L);
        curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
    }
    return Start(std::move(transfer), error, std::move(callback), nullptr);
}

WebRequestId WebRequests::PostMultipart(const std::string& url, const WebHeaders& headers,
                                        std::vector<FormPart> parts, double timeoutSeconds,
                                        Callback callback) {
    auto transfer = std::make_unique<Transfer>();
    std::string error = Prepare(*transfer, url, headers, timeoutSeconds);
    if (error.empty()) {
        transfer->mime = curl_mime_init(transfer->easy);
        for (const auto& part : parts) {
            curl_mimepart* field = curl_mime_addpart(transfer->mime);
            curl_mime_name(field, part.name.c_str());
            curl_mime_data(field, part.value.data(), part.value.size());  // curl copies the bytes
            if (part.isFile) {
                curl_mime_filename(field, part.fileName.c_str());
                curl_mime_type(
                    field, part.contentType.empty() ? "application/octet-stream" : part.contentType.c_str());
            }
        }
        curl_easy_setopt(transfer->easy, CURLOPT_MIMEPOST, transfer->mime);
    }
    return Start(std::move(transfer), error, std::move(callback), nullptr);
}

WebRequestId WebRequests::Get(const std::string& url, const WebHeaders& headers, double timeoutSeconds,
                              Progress progress, Callback callback) {
    auto transfer = std::make_unique<Transfer>();
    std::string error = Prepare(*transfer, url, headers, timeoutSeconds);
    if (error.empty()) {
        curl_easy_setopt(transfer->easy, CURLOPT_HTTPGET, 1L);
        if (progress) {
            curl_easy_setopt(transfer->easy, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(transfer->easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
            curl_easy_setopt(transfer->easy, CURLOPT_XFERINFODATA, transfer.get());
        }
    }
    return Start(std::move(transfer), error, std::move(callback), std::move(progress));
}

// Runs the transfer on the calling thread, without the worker, the pending map or the main-thread
// queue. It returns only when the transfer ends, and there is no id to abort it by.
WebResponse WebRequests::GetBlocking(const std::string& url, const WebHeaders& headers,
                                     double timeoutSeconds) {
    InitCurlOnce();
    Transfer transfer;
    std::string error = Prepare(transfer, url, headers, timeoutSeconds);
    if (!error.empty()) {
        WebResponse response;
        response.error = error;
        return response;
    }
    curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L);
    CURLcode result = curl_easy_perform(transfer.easy);
    return ResponseOf(transfer, result);
}

// Erasing the entry is what keeps later results and progress from reaching the callbacks; telling
// the worker only ends the network traffic. False means that the id is unknown or its result has
// already been delivered.
bool WebRequests::Abort(WebRequestId id) {
    auto& requests = PendingRequests();
    auto found = requests.find(id);
    if (found == requests.end()) return false;
    requests.erase(found);
    Worker::Instance().Abort(id);
    return true;
}

}  // namespace Kelmir::Engine::Net
