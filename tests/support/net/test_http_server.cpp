// The loopback HTTP test server on Boost.Beast; all socket work runs on the server's thread.
#include "tests/support/net/test_http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace Kelmir::Testing {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Beast's string_view type differs from the standard one, so both arguments are rewrapped over the
// same characters without a copy.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return beast::iequals(beast::string_view(a.data(), a.size()), beast::string_view(b.data(), b.size()));
}

// The value of a `key="value"` (or `key=value`) parameter in a header value.
std::optional<std::string> Parameter(std::string_view header, std::string_view key) {
    size_t at = 0;
    while ((at = header.find(key, at)) != std::string_view::npos) {
        // Keeps `name` from matching inside `filename`: in `form-data; filename="a.txt"; name="f"`
        // the first hit follows an 'e', so the search moves on and returns "f".
        bool startsWord = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        size_t after = at + key.size();
        if (startsWord && after < header.size() && header[after] == '=') {
            size_t begin = after + 1;
            if (begin < header.size() && header[begin] == '"') {
                size_t end = header.find('"', begin + 1);
                // A quote that is not closed counts as a missing parameter.
                if (end == std::string_view::npos) return std::nullopt;
                return std::string(header.substr(begin + 1, end - begin - 1));
            }
            size_t end = header.find(';', begin);
            // An unquoted value runs to the next ';' or, when there is none, to the end of the
            // header.
            return std::string(header.substr(begin, end == std::string_view::npos ? end : end - begin));
        }
        at = after;
    }
    return std::nullopt;
}
}  // namespace

bool TestHttpRequest::HasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return true;
    }
    return false;
}

std::string TestHttpRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return {};
}

std::vector<TestFormPart> ParseMultipartForm(const TestHttpRequest& request) {
    auto boundary = Parameter(request.Header("Content-Type"), "boundary");
    if (!boundary || boundary->empty()) return {};
    const std::string delimiter = "--" + *boundary;
    const std::string& body = request.body;
    std::vector<TestFormPart> parts;
    size_t at = body.find(delimiter);
    if (at == std::string::npos) return {};
    // Each pass begins with `at` on a delimiter, whose length is then skipped. That leaves `at` no
    // further than the end of the body, so the compares below cannot throw; a body cut off there
    // simply matches neither ending and yields an empty result.
    for (;;) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) return parts;  // closing delimiter
        if (body.compare(at, 2, "\r\n") != 0) return {};
        at += 2;
        size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos) return {};
        TestFormPart part;
        std::string_view headerBlock(body.data() + at, headersEnd - at);
        while (!headerBlock.empty()) {
            size_t lineEnd = headerBlock.find("\r\n");
            std::string_view line = headerBlock.substr(0, lineEnd);
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view name = line.substr(0, colon);
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                if (EqualsIgnoreCase(name, "Content-Disposition")) {
                    part.name = Parameter(value, "name").value_or("");
                    part.fileName = Parameter(value, "filename").value_or("");
                } else if (EqualsIgnoreCase(name, "Content-Type")) {
                    part.contentType = std::string(value);
                }
            }
            // headersEnd stops before the blank line, so the last header line has no line break
            // after it and ends the loop here.
            if (lineEnd == std::string_view::npos) break;
            headerBlock.remove_prefix(lineEnd + 2);
        }
        size_t bodyStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not to the content:
        // "abc\r\n--X" gives the body "abc", while line breaks elsewhere in the content are kept.
        size_t next = body.find("\r\n" + delimiter, bodyStart);
        // Without a following delimiter the parts already read are discarded too, so a truncated
        // form does not look like a shorter one.
        if (next == std::string::npos) return {};
        part.body = body.substr(bodyStart, next - bodyStart);
        parts.push_back(std::move(part));
        // Skips the line break so the next pass again starts on the dashes.
        at = next + 2;
    }
}

struct TestHttpServer::Impl {
    // Kept alive by the shared_ptr captured in each pending handler. When a handler returns
    // without starting more work or storing the pointer, the last reference goes and the socket
    // closes.
    struct Connection {
        explicit Connection(tcp::socket socket) : stream(std::move(socket)), timer(stream.get_executor()) {}
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        // A parser handles one message, so Read puts a new one here for each request on a
        // kept-alive connection.
        std::optional<http::request_parser<http::string_body>> parser;
        http::response<http::string_body> response;
        asio::steady_timer timer;
    };

    // Accept is started before the thread, because run() returns at once when the context has no
    // work. The port is also stored first, so Port and Url can read it without a lock.
    Impl() : acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port = acceptor.local_endpoint().port();
        Accept();
        thread = std::thread([this] { ioc.run(); });
    }

    // The thread must be joined before the members its handlers use are destroyed; stop() makes
    // run() return even with requests pending.
    ~Impl() {
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            // An error ends accepting, since the next accept is only started after a success.
            if (ec) return;
            Read(std::make_shared<Connection>(std::move(socket)));
            Accept();
        });
    }

    void Read(std::shared_ptr<Connection> connection) {
        connection->parser.emplace();
        // Beast limits request bodies to 1 MB by default; this raises it to 64 MiB for large
        // uploads.
        connection->parser->body_limit(64 * 1024 * 1024);
        http::async_read(connection->stream, connection->buffer, *connection->parser,
                         [this, connection](beast::error_code ec, std::size_t) {
                             // A client closing its idle connection also arrives here as an error.
                             if (ec) return;
                             Answer(connection);
                         });
    }

    void Answer(std::shared_ptr<Connection> connection) {
        auto request = connection->parser->release();
        TestHttpRequest recorded;
        recorded.method = std::string(request.method_string());
        recorded.target = std::string(request.target());
        for (const auto& field : request) {
            recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        recorded.body = request.body();

        TestHttpResponse answer;
        Handler current;
        {
            // Recording happens before the answer is written, so a client that has its response
            // finds the request in Requests(). The handler is copied and called after the lock is
            // released, which lets it call Enqueue or Requests without deadlocking on this mutex.
            std::lock_guard lock(mutex);
            requests.push_back(recorded);
            if (!queue.empty()) {
                answer = std::move(queue.front());
                queue.pop_front();
            } else {
                current = handler;
            }
        }
        // Empty when a queued response was taken or no handler is set; the default answer then
        // stands in the latter case.
        if (current) {
            // An exception leaving the handler would escape run() and terminate the process, so it
            // becomes a 500 with the message as its body.
            try {
                answer = current(recorded);
            } catch (const std::exception& e) {
                answer = TestHttpResponse{500, {}, e.what()};
            }
        }
        if (answer.hang) {
            // Holding the pointer keeps the socket open; otherwise it would close on return and
            // the client would see a disconnect instead of silence.
            hung.push_back(connection);
            return;
        }

        auto& response = connection->response;
        // The object is reused between requests, so headers of the previous answer must be
        // cleared.
        response = {};
        response.version(11);
        response.result(static_cast<unsigned>(answer.status));
        // set() replaces, so a header name listed twice keeps its last value.
        for (const auto& [name, value] : answer.headers) response.set(name, value);
        response.body() = std::move(answer.body);
        response.keep_alive(request.keep_alive());
        if (answer.chunked) {
            response.chunked(true);
        } else {
            // Computes Content-Length from the body, so it has to follow the body assignment.
            response.prepare_payload();
        }
        if (answer.delay.count() > 0) {
            // A timer rather than a sleep, so other connections are still served during the delay.
            connection->timer.expires_after(answer.delay);
            connection->timer.async_wait([this, connection](beast::error_code ec) {
                if (!ec) Write(connection);
            });
        } else {
            Write(connection);
        }
    }

    void Write(std::shared_ptr<Connection> connection) {
        // The write refers to the response until it completes, which is why it lives in the
        // connection and not on the stack.
        http::async_write(connection->stream, connection->response,
                          [this, connection](beast::error_code ec, std::size_t) {
                              if (ec) return;
                              if (connection->response.keep_alive()) {
                                  Read(connection);
                              } else {
                                  beast::error_code ignored;
                                  connection->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                              }
                          });
    }

    // Declared before the acceptor and the held connections so that it is destroyed after them;
    // their sockets refer to it.
    asio::io_context ioc{1};
    tcp::acceptor acceptor;
    int port = 0;
    std::thread thread;
    std::vector<std::shared_ptr<Connection>> hung;  // server thread only
    // Guards queue, handler and requests, which test threads and the server thread share.
    mutable std::mutex mutex;
    std::deque<TestHttpResponse> queue;
    Handler handler;
    std::vector<TestHttpRequest> requests;
};

TestHttpServer::TestHttpServer() : impl(std::make_unique<Impl>()) {}
TestHttpServer::~TestHttpServer() = default;

int TestHttpServer::Port() const {
    return impl->port;
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl->port) + path;
}

void TestHttpServer::Enqueue(TestHttpResponse response) {
    std::lock_guard lock(impl->mutex);
    impl->queue.push_back(std::move(response));
}

void TestHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(impl->mutex);
    impl->handler = std::move(handler);
}

std::vector<TestHttpRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(impl->mutex);
    return impl->requests;
}

int TestHttpServer::RequestCount() const {
    std::lock_guard lock(impl->mutex);
    return static_cast<int>(impl->requests.size());
}

}  // namespace Kelmir::Testing
