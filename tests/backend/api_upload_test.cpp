// The multipart uploads: which parts each form carries, the picture's file name, the token
// header, and a failure reported once without repeats.
#include <chrono>

#include "client/backend/api_endpoints.h"
#include "engine/core/player_prefs.h"
#include "engine/net/net_settings.h"
#include "tests/backend/backend_test_env.h"
#include "tests/support/net/test_http_server.h"
#include "tools/faultproxy/fault_proxy.h"

namespace Kelmir::Testing {
namespace {

using Networking::APIManager;
namespace Models = Networking::DataModels;

// Keeps the order of the form, so the comparisons below pin the sequence of the parts as well as
// their presence.
std::vector<std::string> PartNames(const std::vector<TestFormPart>& parts) {
    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(part.name);
    return names;
}

// Returns the first part of that name, or null. The pointer leads into `parts`, so the vector has
// to outlive it.
const TestFormPart* FindPart(const std::vector<TestFormPart>& parts, const std::string& name) {
    for (const auto& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

// Counts ticks of a ten-millionth of a second since the system clock's epoch and adds a fixed
// offset. The picture test compares the result with the number in the uploaded file's name, so
// both must use the same scale and offset.
std::int64_t FileTimeNow() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count() +
           116444736000000000LL;
}

// Points the API at a local server that answers each request with success. The state and token set
// here are what the tests later look for in the `state` part and the Authorization header.
class UploadTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        Configure(server.Url("/api/v1/"));
        auto location = std::make_shared<Models::UserLocationData>();
        location->state = "Kerala";
        session.SetUserLocation(location);
        Engine::PlayerPrefs::SetString("auth_token", "tok-up");
        server.SetHandler([](const TestHttpRequest&) {
            TestHttpResponse response;
            response.body = R"({"success":true,"msg":"Saved","err_code":"","data":{}})";
            return response;
        });
    }

    // Runs one upload and returns the form the server received.
    std::vector<TestFormPart> Send(const std::function<void(Outcome&)>& call) {
        Outcome outcome;
        call(outcome);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can't be used in a
        // function that returns a value. If no request arrived, the form comes back empty and
        // `last` keeps its earlier value.
        EXPECT_TRUE(PumpUntil([&] { return outcome.Done(); }));
        EXPECT_EQ(outcome.successes, 1);
        auto requests = server.Requests();
        if (requests.empty()) return {};
        last = requests.back();
        return ParseMultipartForm(last);
    }

    // GoogleTest builds a new fixture for each test, so the request count starts afresh and the
    // failure test can expect exactly one.
    TestHttpServer server;
    TestHttpRequest last;
};

// The cases pin which arguments leave a part out: a blank e-mail (even " \t"), an empty referral
// code, and avatar -1. Avatar 0 is a real choice and is sent. The edit form carries no country or
// state, though both calls go to the same address.
TEST_F(UploadTest, ProfileFormsCarryOnlyThePartsThatApply) {
    struct Case {
        const char* name;
        std::function<void(APIManager&, Outcome&)> call;
        std::vector<std::string> parts;
    };
    const APIManager::Bytes none;
    std::vector<Case> cases = {
        {"complete: blank e-mail and code, stock avatar",
         [&](APIManager& a, Outcome& o) {
             a.CompleteProfile(none, "neo", "Neo A", " \t", "", 3, o.OnSuccess(), o.OnFailed());
         },
         {"username", "fullname", "country", "state", "avatar_id"}},
        {"complete: e-mail and code, no picture nor avatar",
         [&](APIManager& a, Outcome& o) {
             a.CompleteProfile(none, "neo", "Neo A", "neo@x.in", "REF1", -1, o.OnSuccess(), o.OnFailed());
         },
         {"username", "fullname", "email", "referral_code", "country", "state"}},
        {"edit: neither picture nor avatar",
         [&](APIManager& a, Outcome& o) {
             a.EditProfile(none, "neo", "Neo A", "", -1, o.OnSuccess(), o.OnFailed());
         },
         {"username", "fullname"}},
        {"edit: e-mail and avatar 0",
         [&](APIManager& a, Outcome& o) {
             a.EditProfile(none, "neo", "Neo A", "n@x.in", 0, o.OnSuccess(), o.OnFailed());
         },
         {"username", "fullname", "email", "avatar_id"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = Send([&](Outcome& o) { c.call(*api, o); });
        EXPECT_EQ(last.target, "/api/v1/profile/edit");
        EXPECT_EQ(last.Header("Authorization"), "tok-up");
        EXPECT_EQ(PartNames(parts), c.parts);
        // The edit cases have no such part, hence the guard; a part missing where it belongs
        // already fails the name comparison above.
        if (auto* country = FindPart(parts, "country")) {
            EXPECT_EQ(country->body, "IN");
        }
        if (auto* state = FindPart(parts, "state")) {
            EXPECT_EQ(state->body, "Kerala");
        }
        if (auto* avatar = FindPart(parts, "avatar_id")) {
            EXPECT_TRUE(avatar->body == "3" || avatar->body == "0");
        }
    }
}

TEST_F(UploadTest, PictureGoesAsAJpgNamedByTheFileTimeAndWinsOverTheAvatar) {
    // The zero byte in the middle shows that the picture travels as binary data and isn't cut off
    // like a C string. Its six bytes are the `attachment : 6` in the log.
    const APIManager::Bytes picture = {0xFF, 0xD8, 0x00, 0x7F, 0xFF, 0xD9};
    std::int64_t before = FileTimeNow();
    auto parts = Send([&](Outcome& o) {
        api->CompleteProfile(picture, "neo", "Neo A", "", "", 2, o.OnSuccess(), o.OnFailed());
    });
    std::int64_t after = FileTimeNow();
    EXPECT_EQ(PartNames(parts),
              (std::vector<std::string>{"username", "fullname", "country", "state", "profile_pic"}));
    const auto* file = FindPart(parts, "profile_pic");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->contentType, "image/jpg");
    EXPECT_EQ(file->body, std::string(picture.begin(), picture.end()));
    // Must be an ASSERT: with a shorter name, `size() - 4` would wrap around and substr would
    // throw.
    ASSERT_GT(file->fileName.size(), 4u);
    ASSERT_EQ(file->fileName.substr(file->fileName.size() - 4), ".jpg");
    std::int64_t stamp = std::stoll(file->fileName.substr(0, file->fileName.size() - 4));
    // The two clock readings enclose the whole call, so a name stamped while sending falls between
    // them, ends included.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_TRUE(log->Contains("username : neo attachment : 6"));
}

// An empty byte list leaves the `file` part out altogether, while three bytes add it after the
// other two.
TEST_F(UploadTest, SupportMessageWithAndWithoutAttachment) {
    auto plain =
        Send([&](Outcome& o) { api->SendSupportMessage({}, "hello", 41, o.OnSuccess(), o.OnFailed()); });
    EXPECT_EQ(last.target, "/api/v1/support/ticket/send-message");
    EXPECT_EQ(PartNames(plain), (std::vector<std::string>{"message", "latest_id"}));
    EXPECT_EQ(FindPart(plain, "latest_id")->body, "41");

    auto withFile = Send([&](Outcome& o) {
        api->SendSupportMessage({1, 2, 3}, "look", 41, o.OnSuccess(), o.OnFailed());
    });
    EXPECT_EQ(PartNames(withFile), (std::vector<std::string>{"message", "latest_id", "file"}));
    EXPECT_EQ(FindPart(withFile, "file")->contentType, "image/jpg");
    EXPECT_TRUE(log->Contains("message : look attachment : 3"));
}

// The body claims success while the status is 500, so the test also pins that the status decides.
// The failure text is the HTTP status line, and the token must not show up in the log.
TEST_F(UploadTest, FailedUploadIsReportedOnceWithoutRepeats) {
    server.SetHandler([](const TestHttpRequest&) {
        TestHttpResponse response;
        response.status = 500;
        response.body = R"({"success":true})";
        return response;
    });
    Outcome outcome;
    api->EditProfile({}, "neo", "Neo", "", 1, outcome.OnSuccess(), outcome.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
    // Gives a repeated request time to arrive before the count is checked.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.failure, "HTTP/1.1 500 Internal Server Error");
    EXPECT_FALSE(log->Contains("tok-up"));
}

// A line on which nothing moves: the upload fails once the stall time-out has passed on the
// engine's clock, not before, and is not delivered when the line comes back; a line that moves
// again in time carries the next one through.
TEST_F(UploadTest, AStalledUploadFailsAfterTheStallTimeOutAndOneThatResumesSucceeds) {
    // The steps of 29, 1.5 and 20 seconds below are chosen for this value; if it changes, stop
    // here rather than fail confusingly later.
    ASSERT_EQ(Engine::Net::NetSettings::UploadStallTimeout(), std::chrono::seconds(30));
    Tools::FaultProxy proxy("127.0.0.1", server.Port());
    std::string error;
    ASSERT_TRUE(proxy.Start(&error)) << error;
    Configure("http://127.0.0.1:" + std::to_string(proxy.Port()) + "/api/v1/");
    const APIManager::Bytes picture(200 * 1024, 0x5a);
    // Sends with the proxy holding everything, and waits until the whole body sits in it.
    auto sendStalled = [&](Outcome& outcome) {
        // Stalling comes before sending, so nothing slips through to the server. The proxy must
        // then hold at least the picture's 204800 bytes; the form's other parts come on top.
        proxy.Stall();
        api->SendSupportMessage(picture, "receipt", 3, outcome.OnSuccess(), outcome.OnFailed());
        ASSERT_TRUE(proxy.WaitFor(
            [&](const auto& stats) { return stats.held >= std::int64_t(picture.size()); }, 5000));
        app->StepFrames(1);  // the last activity report comes in
    };

    Outcome stalled;
    sendStalled(stalled);
    app->StepSeconds(29);
    EXPECT_FALSE(stalled.Done()) << "a line may pause for less than the time-out";
    // 29 + 1.5 = 30.5 seconds without movement, just past the limit of 30.
    app->StepSeconds(1.5);
    EXPECT_EQ(stalled.failures, 1);
    EXPECT_EQ(stalled.failure, APIManager::UploadStalledText());
    EXPECT_NE(stalled.failure.find("30 seconds"), std::string::npos);
    proxy.Resume();
    // Once the proxy holds nothing, the old upload has left it, and the pumping that follows gives
    // a late answer the chance to be delivered wrongly.
    ASSERT_TRUE(proxy.WaitFor([](const auto& stats) { return stats.held == 0; }, 5000));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(stalled.successes, 0) << "a failed upload's late answer is not delivered";
    EXPECT_EQ(stalled.failures, 1);

    Outcome resumed;
    sendStalled(resumed);
    // 20 seconds is within the limit, so the upload is still waiting when the line moves again.
    app->StepSeconds(20);
    proxy.Resume();
    ASSERT_TRUE(PumpUntil([&] { return resumed.Done(); }));
    EXPECT_EQ(resumed.successes, 1);
}

}  // namespace
}  // namespace Kelmir::Testing
