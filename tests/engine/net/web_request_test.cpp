/*
 * Sends real HTTP requests to a local test server and checks both what the caller receives and
 * what the server recorded. A test first queues answers or installs a handler, then sends, then
 * waits. Asynchronous results pass through the main-thread queue, so callbacks run only while the
 * test waits or drains; GetBlocking instead returns its result on the calling thread. The failure
 * tests keep two outcomes apart: an HTTP error status is still a completed exchange, while a
 * transport failure has no usable answer.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/net_settings.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"

using Kelmir::Engine::Log;
using Kelmir::Engine::Net::FormPart;
using Kelmir::Engine::Net::NetSettings;
using Kelmir::Engine::Net::WebRequests;
using Kelmir::Engine::Net::WebResponse;
using Kelmir::Testing::DrainFor;
using Kelmir::Testing::ParseMultipartForm;
using Kelmir::Testing::TestHttpResponse;
using Kelmir::Testing::TestHttpServer;
using Kelmir::Testing::WaitFor;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsole(false); }
    // The size limit is static and outlives the fixture, so a test that lowers it would affect
    // later ones. TearDown also runs after a failed ASSERT, which a reset at the end of the test
    // body would not.
    void TearDown() override { NetSettings::SetMaxResponseBytes(8 * 1024 * 1024); }

    // Posts and waits for the result.
    WebResponse PostAndWait(const std::string& url, const Kelmir::Engine::Net::WebHeaders& headers,
                            const std::string& body, double timeout = 20) {
        std::optional<WebResponse> result;
        WebRequests::Post(url, headers, body, timeout, [&](const WebResponse& r) { result = r; });
        // ASSERT macros return void and cannot be used in a function with a result. If the wait
        // runs out, the test is marked failed and the caller gets a default response.
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result.value_or(WebResponse{});
    }

    // GoogleTest builds a new fixture for each test, so request counts start at zero and unused
    // answers do not carry over.
    TestHttpServer server;
};

TEST_F(WebRequestTest, PostDeliversBodyAndHeadersExactly) {
    server.Enqueue({200, {{"Content-Type", "application/json"}}, R"({"success":true})"});
    // Multi-byte UTF-8, a newline and a control byte show that the body is sent as raw bytes,
    // neither re-encoded nor trimmed.
    const std::string body = "{\"name\":\"Ravi \xE2\x82\xB9\",\"n\":1}\n\x01";
    WebResponse response =
        PostAndWait(server.Url("/api/v1/game/start"),
                    {{"Content-Type", "application/json"}, {"Authorization", "tok-123"}}, body);
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"success":true})");
    EXPECT_EQ(response.error, "");

    ASSERT_EQ(server.RequestCount(), 1);
    auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/game/start");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Header("Authorization"), "tok-123");
    // An Expect header asks the server for an interim reply before the body is sent, which can
    // cost an extra wait.
    EXPECT_FALSE(request.HasHeader("Expect"));
}

TEST_F(WebRequestTest, EmptyHeaderValueAndBlankBodiesTravelAsSuch) {
    server.Enqueue({200, {}, ""});
    WebResponse response = PostAndWait(server.Url("/x"), {{"Authorization", ""}}, "");
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.body, "");
    auto request = server.Requests().at(0);
    EXPECT_TRUE(request.HasHeader("Authorization")) << "an empty value must not remove the header";
    EXPECT_EQ(request.Header("Authorization"), "");
    EXPECT_EQ(request.body, "");
    // The length has to be stated even when it is zero, so the server knows that no body follows.
    EXPECT_EQ(request.Header("Content-Length"), "0");
}

TEST_F(WebRequestTest, MultipartCarriesTextAndFileParts) {
    // The explicit length is needed because the fourth byte is NUL, which would end a plain C
    // string after three bytes. The line break and dashes resemble the start of a multipart
    // delimiter and must pass through as data.
    const std::string jpeg("\xFF\xD8\xFF\x00\r\n--x\x01", 10);
    std::optional<WebResponse> result;
    WebRequests::PostMultipart(server.Url("/api/v1/user/profile"), {{"Authorization", "tok"}},
                               {FormPart::Text("username", "ravi_k"),
                                FormPart::File("avatar", jpeg, "133500000000000000.jpg", "image/jpg")},
                               0, [&](const WebResponse& r) { result = r; });
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->Succeeded());

    auto request = server.Requests().at(0);
    EXPECT_EQ(request.Header("Authorization"), "tok");
    // The sender picks the boundary, so only the fixed part of the value can be compared.
    EXPECT_TRUE(request.Header("Content-Type").starts_with("multipart/form-data; boundary="));
    auto parts = ParseMultipartForm(request);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "username");
    EXPECT_EQ(parts[0].body, "ravi_k");
    EXPECT_EQ(parts[0].fileName, "");
    EXPECT_EQ(parts[1].name, "avatar");
    EXPECT_EQ(parts[1].fileName, "133500000000000000.jpg");
    EXPECT_EQ(parts[1].contentType, "image/jpg");
    EXPECT_EQ(parts[1].body, jpeg);
}

TEST_F(WebRequestTest, ErrorStatusesReportTheStatusLineAndKeepTheBody) {
    struct Case {
        int status;
        const char* line;
    } cases[] = {{500, "HTTP/1.1 500 Internal Server Error"},
                 {401, "HTTP/1.1 401 Unauthorized"},
                 {404, "HTTP/1.1 404 Not Found"}};
    for (const auto& c : cases) {
        server.Enqueue({c.status, {}, R"({"success":false})"});
        WebResponse response = PostAndWait(server.Url("/e"), {}, "{}");
        // The exchange itself worked, so transportOk stays true although Succeeded() is false.
        // Callers can tell a refusal by the server from a broken connection, and can still read
        // the reason in the body.
        EXPECT_TRUE(response.transportOk);
        EXPECT_FALSE(response.Succeeded());
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.error, c.line);
        EXPECT_EQ(response.body, R"({"success":false})");
    }
}

TEST_F(WebRequestTest, TransportFailuresAreReportedNotThrown) {
    TestHttpResponse hang;
    hang.hang = true;
    server.Enqueue(hang);
    int closedPort = 0;
    {
        // The temporary server claims a port and gives it up when the block ends, which leaves a
        // port number with no listener. It must be read before the server is destroyed.
        TestHttpServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        const char* what;
        std::string url;
        Kelmir::Engine::Net::WebHeaders headers;
        double timeout;
    } cases[] = {
        {"time-out", server.Url("/slow"), {}, 0.2},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", {}, 5},
        {"relative address", "game/start", {}, 5},
        {"line break in a header", server.Url("/h"), {{"Authorization", "a\r\nX-Injected: 1"}}, 5},
        {"unsupported scheme", "ftp://127.0.0.1/", {}, 5},
    };
    // The time-out case comes first and takes the one queued answer, the hanging one, so only its
    // own 0.2 s limit ends it.
    for (const auto& c : cases) {
        WebResponse response = PostAndWait(c.url, c.headers, "{}", c.timeout);
        EXPECT_FALSE(response.transportOk) << c.what;
        EXPECT_FALSE(response.Succeeded()) << c.what;
        EXPECT_FALSE(response.error.empty()) << c.what;
    }
    // The line-break case also names the live server, so this count shows it was stopped before
    // anything was sent. Otherwise its value would have arrived as two header lines.
    EXPECT_EQ(server.RequestCount(), 1) << "only the hung request reached the server";
}

// Mobile numbers, codes and tokens never cross a network in clear text: http:// goes to this
// machine only, whatever address a configuration names; https:// anywhere is left to verify.
TEST_F(WebRequestTest, ClearTextGoesToThisMachineOnly) {
    using Kelmir::Engine::Net::NetSettings;
    // One refused host name merely begins with the digits of the loopback address, so the host has
    // to be judged as a whole and not by its prefix.
    struct Case {
        std::string url;
        bool refused;
    } cases[] = {
        {"http://192.0.2.1/api/v1/auth/login", true},
        {"http://ludo.example/", true},
        {"http://127.0.0.1.example/", true},
        {"http://[2001:db8::1]/", true},
        {server.Url("/ok"), false},
        {"http://localhost:" + std::to_string(server.Port()) + "/ok", false},
    };
    for (const auto& c : cases) {
        // Refused cases leave their answer in the queue: six are queued and two are used. They are
        // identical, so it does not matter which one an allowed case receives.
        server.Enqueue(TestHttpResponse{});
        WebResponse response = PostAndWait(c.url, {}, "{}", 5);
        // This checks both directions: a refused address must give exactly this error, and an
        // allowed one must not.
        EXPECT_EQ(response.error == NetSettings::ClearTextRefused, c.refused)
            << c.url << ": " << response.error;
    }
    // The whole 127 block is loopback, not just its best-known address. A three-part form is not
    // accepted, nor is the all-zero address, which means unspecified rather than loopback.
    EXPECT_TRUE(NetSettings::ClearTextAllowedTo("127.3.4.5"));
    EXPECT_TRUE(NetSettings::ClearTextAllowedTo("[::1]"));
    EXPECT_FALSE(NetSettings::ClearTextAllowedTo("127.0.0"));
    EXPECT_FALSE(NetSettings::ClearTextAllowedTo("0.0.0.0"));
}

TEST_F(WebRequestTest, ResponseOverTheLimitFails) {
    // The limit is inclusive: 1000 bytes pass and 1001 fail. An oversized answer gives an empty
    // body, not its first 1000 bytes.
    NetSettings::SetMaxResponseBytes(1000);
    server.Enqueue({200, {}, std::string(1000, 'a')});
    server.Enqueue({200, {}, std::string(1001, 'b')});
    WebResponse fits = PostAndWait(server.Url("/a"), {}, "");
    EXPECT_TRUE(fits.Succeeded());
    EXPECT_EQ(fits.body.size(), 1000u);
    WebResponse tooBig = PostAndWait(server.Url("/b"), {}, "");
    EXPECT_FALSE(tooBig.Succeeded());
    EXPECT_EQ(tooBig.error, "Response too large");
    EXPECT_EQ(tooBig.body, "");
}

TEST_F(WebRequestTest, ConcurrentRequestsCompleteIndependently) {
    // Concurrent requests may reach the server in either order, so queued answers could go to the
    // wrong one. A handler picks the answer from the request itself.
    server.SetHandler([](const Kelmir::Testing::TestHttpRequest& request) {
        TestHttpResponse response{200, {}, "answer to " + request.body};
        if (request.target == "/slow") response.delay = std::chrono::milliseconds(300);
        return response;
    });
    std::vector<std::string> order;
    WebRequests::Post(server.Url("/slow"), {}, "slow", 20,
                      [&](const WebResponse& r) { order.push_back(r.body); });
    WebRequests::Post(server.Url("/fast"), {}, "fast", 20,
                      [&](const WebResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
    // The slow request was posted first but is held for 300 ms, so finishing second shows that it
    // does not block the other.
    EXPECT_EQ(order, (std::vector<std::string>{"answer to fast", "answer to slow"}));
}

TEST_F(WebRequestTest, GetReportsRisingProgressUpToOne) {
    std::string package(2 * 1024 * 1024, '\0');
    // The cast keeps the low byte: index 8 gives 248 and index 9 gives 279 - 256 = 23. As 31 is
    // odd, every byte value occurs in each run of 256, NUL included.
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 31);
    // A chunked answer carries no Content-Length, so the total is not known in advance. Progress
    // must still never fall and must end at 1.
    for (bool chunked : {false, true}) {
        TestHttpResponse answer{200, {}, package};
        answer.chunked = chunked;
        server.Enqueue(answer);
        std::vector<float> progress;
        std::optional<WebResponse> result;
        WebRequests::Get(
            server.Url("/apk.apk"), {}, 0, [&](float p) { progress.push_back(p); },
            [&](const WebResponse& r) { result = r; });
        ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
        EXPECT_TRUE(result->Succeeded());
        EXPECT_EQ(result->body, package);
        // This has to stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(progress.empty());
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        // Repeated values are allowed; only a step backwards fails.
        for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
        EXPECT_EQ(server.Requests().back().method, "GET");
    }
}

TEST_F(WebRequestTest, BlockingGetAnswersOnItsOwnThreadWithTheSameRules) {
    TestHttpResponse hang;
    hang.hang = true;
    // The answers are queued in the order of the first three cases below, so the two lists must
    // stay in step. The last two cases never reach this server.
    server.Enqueue({200, {}, R"({"otp":"1234"})"});
    server.Enqueue({404, {}, R"({"success":false})"});
    server.Enqueue(hang);
    int closedPort = 0;
    {
        TestHttpServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        const char* what;
        std::string url;
        double timeout;
        bool transportOk;
        int status;
        const char* body;
        const char* error;  // nullptr: any non-empty text
    } cases[] = {
        // clang-format off
        {"answer",     server.Url("/dev/otp?mobile=1"),                    5,   true,  200, R"({"otp":"1234"})",     ""},
        {"not found",  server.Url("/pay/9/status"),                        5,   true,  404, R"({"success":false})", "HTTP/1.1 404 Not Found"},
        {"time-out",   server.Url("/slow"),                                0.2, false, 0,   "",                      nullptr},
        {"refused",    "http://127.0.0.1:" + std::to_string(closedPort),   5,   false, 0,   "",                      nullptr},
        {"no scheme",  "dev/otp",                                          5,   false, 0,   "",                      nullptr},
        // clang-format on
    };
    for (const auto& c : cases) {
        // A thread of its own, as the pollers use: the main thread's queue is never pumped here.
        WebResponse response;
        // Joining at once makes the write to response visible here before it is read, so no lock
        // is needed.
        std::thread([&] { response = WebRequests::GetBlocking(c.url, {}, c.timeout); }).join();
        EXPECT_EQ(response.transportOk, c.transportOk) << c.what;
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.body, c.body) << c.what;
        // An empty string demands an empty error, while nullptr accepts any wording, as transport
        // failures have no fixed text here.
        if (c.error)
            EXPECT_EQ(response.error, c.error) << c.what;
        else
            EXPECT_FALSE(response.error.empty()) << c.what;
    }
    // A smaller count must stop the test before the indexing below.
    ASSERT_EQ(server.RequestCount(), 3);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/dev/otp?mobile=1");
}

TEST_F(WebRequestTest, AbortedRequestDeliversNothing) {
    TestHttpResponse hang;
    hang.hang = true;
    server.Enqueue(hang);
    bool called = false;
    auto id = WebRequests::Get(
        server.Url("/hang"), {}, 0, [&](float) { called = true; },
        [&](const WebResponse&) { called = true; });
    // Waiting until the server has the request makes this an abort in mid-flight, not one before
    // sending.
    ASSERT_TRUE(WaitFor([&] { return server.RequestCount() == 1; }));
    EXPECT_TRUE(WebRequests::Abort(id));
    // The first abort ended the request, so its id no longer matches anything to cancel.
    EXPECT_FALSE(WebRequests::Abort(id));

    // A result already waiting in the main-thread queue is dropped too.
    server.Enqueue({200, {}, "done"});
    bool secondCalled = false;
    auto second =
        WebRequests::Post(server.Url("/b"), {}, "", 20, [&](const WebResponse&) { secondCalled = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The queue is only watched here. WaitFor would run the callback, and the result would no
    // longer be waiting when Abort is called.
    while (Kelmir::Engine::MainThreadQueue::Empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Kelmir::Engine::MainThreadQueue::Empty());
    EXPECT_TRUE(WebRequests::Abort(second));
    // Draining gives a callback that survived the abort the chance to run, without which the two
    // checks below would prove nothing.
    DrainFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
    EXPECT_FALSE(secondCalled);
}

TEST_F(WebRequestTest, RedirectsStayWithinTheScheme) {
    // Both requests are in flight together, so answers are chosen by target. The second redirect
    // keeps the host and port and changes only the scheme.
    server.SetHandler([this](const Kelmir::Testing::TestHttpRequest& request) {
        if (request.target == "/same")
            return TestHttpResponse{302, {{"Location", server.Url("/target")}}, ""};
        if (request.target == "/other") {
            return TestHttpResponse{
                302, {{"Location", "https://127.0.0.1:" + std::to_string(server.Port())}}, ""};
        }
        return TestHttpResponse{200, {}, "arrived"};
    });
    std::optional<WebResponse> same, other;
    WebRequests::Get(server.Url("/same"), {}, 5, nullptr, [&](const WebResponse& r) { same = r; });
    WebRequests::Get(server.Url("/other"), {}, 5, nullptr, [&](const WebResponse& r) { other = r; });
    ASSERT_TRUE(WaitFor([&] { return same && other; }));
    EXPECT_TRUE(same->Succeeded());
    EXPECT_EQ(same->body, "arrived");
    EXPECT_FALSE(other->Succeeded());
    // The three are /same, its follow-up /target, and /other; the redirect to https adds no
    // request.
    EXPECT_EQ(server.RequestCount(), 3);
}

}  // namespace
