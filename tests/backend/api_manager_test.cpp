// The REST gateway against a recording loopback server: request bodies and headers, the path of
// every operation, the repeat rules, the refused-session restart and what reaches the log.
#include <nlohmann/json.hpp>

#include "engine/core/device.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "tests/backend/backend_test_env.h"
#include "tests/support/net/test_http_server.h"

namespace Kelmir::Testing {
namespace {

using Networking::APIManager;
namespace Models = Networking::DataModels;

// Drives the gateway's operations over real HTTP against a server inside the test process. A test
// first arranges the answers, with Enqueue for a fixed sequence or SetHandler for the same reply
// to every request, then calls an operation with the callbacks of an Outcome and pumps the
// application until they have fired. Afterwards it compares the recorded requests, the callback
// counts, the session, the active scene or the log. Answers must be in place before the call, and
// an Outcome must outlive the pumping because its callbacks report into it.
std::vector<std::string> KeysInOrder(const std::string& body) {
    std::vector<std::string> keys;
    // ordered_json keeps the keys as they stand in the text, where plain json would sort them.
    // With exceptions turned off, a malformed body becomes a discarded value, which is no object
    // and so gives an empty list.
    auto json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (!json.is_object()) return keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The content type is JSON whatever the body holds, so blank and HTML bodies in the tests below
// differ from a proper answer only in their text.
TestHttpResponse Answer(int status, std::string body) {
    TestHttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = {{"Content-Type", "application/json"}};
    return response;
}

const std::string Ok = R"({"success":true,"msg":"ok","err_code":"","data":{}})";
// The tests send this envelope with status 200, since the refusal is read from err_code;
// RepeatRules covers a similar envelope under status 401.
const std::string Unauthorized =
    R"({"success":false,"msg":"Session expired","err_code":"UNAUTHORIZED_ACCESS"})";

// Each test gets a fresh fixture and so its own server, with a request count starting at zero.
class APIManagerTest : public BackendTest {
protected:
    void SetUp() override {
        // The base set-up runs first, and only then is the gateway pointed at this server's
        // address, which is known once the member has been constructed.
        BackendTest::SetUp();
        Configure(server.Url("/api/v1/"));
    }
    TestHttpServer server;
};

TEST_F(APIManagerTest, BodyHasTheBaseFieldsFirstThenTheRecordsOwnWithEmptyAuthorization) {
    auto device = std::make_shared<Models::DeviceDetails>();
    device->platform = "android";
    device->udid = "udid-7";
    device->manufacturer = "Acme";
    device->brand = "Rocket";
    device->model = "R1";
    device->device = "r1";
    session.SetDeviceDetails(device);
    // This changes the configuration that SetUp installed, so the base address stays as it was.
    session.AppConfig()->appType = "web";
    server.Enqueue(Answer(200, Ok));

    Models::VerifyOTP request;
    request.fcm_token = "push";
    request.mobile = "9876543210";
    request.otp = "4321";
    request.state = "Goa";
    // Both coordinates are exact binary fractions, so they print as 15.5 and 73.75 without a
    // rounding tail that would upset the text comparison.
    request.latitude = 15.5;
    request.longitude = 73.75;
    Outcome outcome;
    api->VerifyOTP(request, outcome.OnSuccess(), outcome.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));

    auto requests = server.Requests();
    // A successful answer must end the operation after a single request; a repeat would show up
    // here.
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/v1/auth/verify-otp");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    // Presence and value are checked separately: without a stored token the header is still sent,
    // with an empty value.
    EXPECT_TRUE(sent.HasHeader("Authorization"));
    EXPECT_EQ(sent.Header("Authorization"), "");
    // The whole body is compared as text, which fixes key order, number format and spacing at
    // once. The brand joins manufacturer, brand, model and device with dashes, giving
    // "Acme-Rocket-R1-r1".
    EXPECT_EQ(sent.body,
              R"({"platform":"android","udid":"udid-7","brand":"Acme-Rocket-R1-r1","app_version":")" +
                  Engine::Device::AppVersion() +
                  R"(","app_type":"web","fcm_token":"push","mobile":"9876543210","otp":"4321",)"
                  R"("state":"Goa","latitude":15.5,"longitude":73.75})");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.body, Ok);
}

TEST_F(APIManagerTest, StoredTokenIsSentAsItIsAndMissingDeviceDetailsFallBackToTheEngine) {
    // The token is read from the preferences under this key and must arrive without a prefix such
    // as "Bearer". No device details are set in this test, so the base fields have to come from
    // the engine.
    Engine::PlayerPrefs::SetString("auth_token", "tok-123");
    server.Enqueue(Answer(200, Ok));
    Outcome outcome;
    api->GetWalletDetails(outcome.OnSuccess(), outcome.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));

    auto sent = server.Requests().at(0);
    EXPECT_EQ(sent.Header("Authorization"), "tok-123");
    auto body = nlohmann::json::parse(sent.body);
    EXPECT_EQ(body["platform"], "android");
    EXPECT_EQ(body["udid"], Engine::Device::UniqueIdentifier());
    // The brand depends on the device the engine reports, so the test asks only that it is not
    // empty.
    EXPECT_FALSE(body["brand"].get<std::string>().empty());
    EXPECT_EQ(body["app_type"], "");
    // The operation has no fields of its own, so the five base keys must be the entire body.
    EXPECT_EQ(KeysInOrder(sent.body),
              (std::vector<std::string>{"platform", "udid", "brand", "app_version", "app_type"}));
}

// Every JSON operation: its path and the keys of its body, in order.
TEST_F(APIManagerTest, EveryOperationPostsItsRecordToItsPath) {
    using Call = std::function<void(APIManager&, Outcome&)>;
    // ownKeys lists just the keys that follow the shared base fields; an empty list means the
    // operation sends the base fields alone.
    struct Case {
        const char* path;
        std::vector<std::string> ownKeys;
        Call call;
    };
    // The table's lambdas capture these two helpers by reference, which holds because the table is
    // used only within this test.
    auto s = [](Outcome& o) { return o.OnSuccess(); };
    auto f = [](Outcome& o) { return o.OnFailed(); };
    // The paths as the service names them, written out so the table does not restate the code.
    // clang-format off
    std::vector<Case> cases = {
        {"auth/init", {}, [&](APIManager& a, Outcome& o) { a.GetInit(s(o), f(o)); }},
        {"auth/validate-login", {"fcm_token", "state", "latitude", "longitude"}, [&](APIManager& a, Outcome& o) { a.ValidateLogin({}, s(o), f(o)); }},
        {"auth/login", {"mobile"}, [&](APIManager& a, Outcome& o) { a.OTPLogin({}, s(o), f(o)); }},
        {"auth/verify-otp", {"fcm_token", "mobile", "otp", "state", "latitude", "longitude"}, [&](APIManager& a, Outcome& o) { a.VerifyOTP({}, s(o), f(o)); }},
        {"auth/logout", {}, [&](APIManager& a, Outcome& o) { a.Logout(s(o), f(o)); }},
        {"menu/home", {}, [&](APIManager& a, Outcome& o) { a.GetHomeData(s(o), f(o)); }},
        {"menu/notifications", {}, [&](APIManager& a, Outcome& o) { a.GetNotifications(s(o), f(o)); }},
        {"menu/leaderboard", {"type"}, [&](APIManager& a, Outcome& o) { a.GetLeaderboard({}, s(o), f(o)); }},
        {"profile/details", {}, [&](APIManager& a, Outcome& o) { a.GetProfileDetails(s(o), f(o)); }},
        {"profile/my-referrals", {}, [&](APIManager& a, Outcome& o) { a.GetMyReferrals(s(o), f(o)); }},
        {"wallet/details", {}, [&](APIManager& a, Outcome& o) { a.GetWalletDetails(s(o), f(o)); }},
        {"wallet/transactions", {"page", "type", "date_type"}, [&](APIManager& a, Outcome& o) { a.GetTransactions({}, s(o), f(o)); }},
        {"payment/add-money", {"amount", "promo"}, [&](APIManager& a, Outcome& o) { a.AddMoneyRequest({}, s(o), f(o)); }},
        {"verifications/pan-validate", {"pan_no"}, [&](APIManager& a, Outcome& o) { a.VerifyPAN({}, s(o), f(o)); }},
        {"wallet/bank-details", {}, [&](APIManager& a, Outcome& o) { a.GetBankDetails(s(o), f(o)); }},
        {"payment/withdraw-money", {"amount", "to", "request_id"}, [&](APIManager& a, Outcome& o) { a.WithdrawMoney({}, s(o), f(o)); }},
        {"payment/withdraw-summary", {"amount", "to", "request_id"}, [&](APIManager& a, Outcome& o) { a.WithdrawSummary({}, s(o), f(o)); }},
        {"verifications/update-bank-info", {"holder_name", "account_no", "ifsc_code"}, [&](APIManager& a, Outcome& o) { a.AddBankRequest({}, s(o), f(o)); }},
        {"verifications/update-upi-info", {"upi"}, [&](APIManager& a, Outcome& o) { a.AddUPIRequest({}, s(o), f(o)); }},
        {"game/battles", {"game_id"}, [&](APIManager& a, Outcome& o) { a.GetBattles({}, s(o), f(o)); }},
        {"game/start", {"battle_id"}, [&](APIManager& a, Outcome& o) { a.GetStartGameData({}, s(o), f(o)); }},
        {"game/history", {"page"}, [&](APIManager& a, Outcome& o) { a.GetBattleHistories({}, s(o), f(o)); }},
        {"tournaments/list", {"page"}, [&](APIManager& a, Outcome& o) { a.GetTournaments({}, s(o), f(o)); }},
        {"tournaments/history", {"page"}, [&](APIManager& a, Outcome& o) { a.GetTournamentHistory({}, s(o), f(o)); }},
        {"tournaments/join", {"tournament_id"}, [&](APIManager& a, Outcome& o) { a.GetStartTournamentData({}, s(o), f(o)); }},
        {"tournaments/leaderboard", {"tournament_id", "page"}, [&](APIManager& a, Outcome& o) { a.GetTournamentLeaderboard({}, s(o), f(o)); }},
        {"settings/notification-status", {"status"}, [&](APIManager& a, Outcome& o) { a.GetNotificationStatus({}, s(o), f(o)); }},
    };
    // clang-format on
    const std::vector<std::string> base = {"platform", "udid", "brand", "app_version", "app_type"};
    // A handler replies to every request, so the table can grow without a matching queue of
    // answers.
    server.SetHandler([](const TestHttpRequest&) { return Answer(200, Ok); });

    // The loop index doubles as the request index, which works only while each operation sends
    // exactly one request. A repeated request would shift all later cases and make their paths
    // fail.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        Outcome outcome;
        // Records are passed as `{}`, so this also shows that unset fields are still written to
        // the body rather than dropped.
        cases[i].call(*api, outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
        EXPECT_EQ(outcome.successes, 1);
        auto sent = server.Requests().at(i);
        EXPECT_EQ(sent.target, std::string("/api/v1/") + cases[i].path);
        auto expected = base;
        // For "auth/login" the expected list is the five base keys followed by "mobile".
        expected.insert(expected.end(), cases[i].ownKeys.begin(), cases[i].ownKeys.end());
        EXPECT_EQ(KeysInOrder(sent.body), expected) << sent.body;
    }
}

TEST_F(APIManagerTest, SupportMessagesCarryOnlyTheirThreeKeys) {
    server.Enqueue(Answer(200, Ok));
    Models::SupportMessagesRequest request;
    request.mode = "old";
    request.older_id = 40;
    request.latest_id = 57;
    Outcome outcome;
    api->GetSupportMessages(request, outcome.OnSuccess(), outcome.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
    auto sent = server.Requests().at(0);
    EXPECT_EQ(sent.target, "/api/v1/support/ticket/default-messages");
    // The exact text shows that the platform, device and version fields are absent here, unlike in
    // the other operations, and that the ids are sent as numbers.
    EXPECT_EQ(sent.body, R"({"mode":"old","older_id":40,"latest_id":57})");
}

TEST_F(APIManagerTest, InitPathFollowsThePlayStoreBuildInAnyLetterCase) {
    struct Case {
        // An empty optional stands for a session with no configuration at all, which is different
        // from a configuration whose type is an empty string.
        std::optional<std::string> appType;
        const char* path;
    };
    // "psx" shows that the whole value must match and not merely its beginning; the three
    // spellings of "ps" show that case is ignored.
    const Case cases[] = {{"PS", "/api/v1/auth/init-playstore"}, {"ps", "/api/v1/auth/init-playstore"},
                          {"pS", "/api/v1/auth/init-playstore"}, {"", "/api/v1/auth/init"},
                          {"web", "/api/v1/auth/init"},          {"psx", "/api/v1/auth/init"},
                          {std::nullopt, "/api/v1/auth/init"}};
    server.SetHandler([](const TestHttpRequest&) { return Answer(200, Ok); });
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appType.value_or("<no configuration>"));
        if (c.appType) {
            Configure(server.Url("/api/v1/"), *c.appType);
        } else {
            // Configure is not called for this case, so the request must still reach the server
            // through the address set earlier.
            session.SetAppConfig(nullptr);
        }
        Outcome outcome;
        api->GetInit(outcome.OnSuccess(), outcome.OnFailed());
        ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
        // Each case sends one request, so the running index picks out the one just made.
        EXPECT_EQ(server.Requests().at(index++).target, c.path);
    }
}

// Which answers are repeated, and what the caller finally hears.
TEST_F(APIManagerTest, RepeatRules) {
    struct Case {
        const char* name;
        std::vector<TestHttpResponse> answers;
        int expectedRequests;
        int expectedSuccesses;
        // Empty means that the failure callback must not run at all; otherwise it must run once
        // with exactly this text.
        std::string expectedFailure;
    };
    const std::string refusedSession = R"({"success":false,"msg":"no","err_code":"UNAUTHORIZED_ACCESS"})";
    // One byte over the limit is the smallest body that must be turned away.
    const std::string huge(APIManager::MaxResponseBytes + 1, 'x');
    const std::string declined = R"({"success":false,"msg":"Insufficient balance","err_code":"LOW_BALANCE"})";
    // Three attempts are the ceiling. HTTP errors, blank bodies and oversized bodies use up an
    // attempt, while any other body under status 200 in this table ends the operation at once,
    // even when its envelope says the operation was declined. The success callback therefore means
    // that an answer arrived, not that the service agreed. With status 401 the HTTP status wins
    // over the envelope, so the caller hears a failure.
    std::vector<Case> cases = {
        {"server error three times, its envelope never handed on",
         {Answer(500, Ok), Answer(500, Ok), Answer(500, Ok)},
         3,
         0,
         "HTTP/1.1 500 Internal Server Error"},
        {"401 carrying a refused-session envelope is an HTTP failure",
         {Answer(401, refusedSession), Answer(401, refusedSession), Answer(401, refusedSession)},
         3,
         0,
         "HTTP/1.1 401 Unauthorized"},
        {"one server error, then an answer", {Answer(503, ""), Answer(200, Ok)}, 2, 1, ""},
        {"blank bodies",
         {Answer(200, ""), Answer(200, "  \r\n"), Answer(200, "\n\t ")},
         3,
         0,
         "No Data Received"},
        {"blank bodies, then an answer", {Answer(200, " "), Answer(200, "\n"), Answer(200, Ok)}, 3, 1, ""},
        {"declined operation is delivered once", {Answer(200, declined)}, 1, 1, ""},
        {"a body that is not an envelope is delivered once", {Answer(200, "<html>oops</html>")}, 1, 1, ""},
        {"a body over the size limit counts as a failed attempt",
         {Answer(200, huge), Answer(200, huge), Answer(200, huge)},
         3,
         0,
         "Response too large"},
    };
    // The server's count runs on across the cases, so each one is measured by the difference from
    // the previous total.
    int seen = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly as many answers are queued as the case expects requests, so nothing is left over
        // for the next case.
        for (auto& answer : c.answers) server.Enqueue(answer);
        Outcome outcome;
        api->GetHomeData(outcome.OnSuccess(), outcome.OnFailed());
        ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
        // The outcome is already complete here; the extra pumping gives an unwanted further
        // request or second callback time to appear before the counts are read.
        PumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ(server.RequestCount() - seen, c.expectedRequests);
        seen = server.RequestCount();
        EXPECT_EQ(outcome.successes, c.expectedSuccesses);
        EXPECT_EQ(outcome.failures, c.expectedFailure.empty() ? 0 : 1);
        EXPECT_EQ(outcome.failure, c.expectedFailure);
    }
    // The log is checked once after the loop, so these lines may come from any of the cases above.
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "Exception "));
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Warning, "menu/home Failed! due to : <color=red> HTTP/1.1 500"));
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Error, "API Calling " + server.Url("/api/v1/") + "menu/home with "));
}

TEST_F(APIManagerTest, RefusedConnectionIsReportedAfterThreeAttempts) {
    std::string deadBase;
    {
        // The server is destroyed at the end of this block, which leaves an address that was valid
        // a moment ago but has no listener any more.
        TestHttpServer gone;
        deadBase = gone.Url("/api/v1/");
    }
    Configure(deadBase);
    Outcome outcome;
    api->GetHomeData(outcome.OnSuccess(), outcome.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return outcome.Done(); }));
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    // The wording of a connection error is left open, so only its presence is checked.
    EXPECT_FALSE(outcome.failure.empty());
    int failedLines = 0;
    // rfind with position 0 can match only at the start, so this counts the lines that begin with
    // the prefix, one for each failed attempt.
    for (const auto& [level, text] : log->Lines())
        if (text.rfind("menu/home Failed! due to : ", 0) == 0) ++failedLines;
    EXPECT_EQ(failedLines, 3);
}

TEST_F(APIManagerTest, SessionRefusedOnEveryAttemptClearsTheLoginAndRestartsAtTheFirstScene) {
    Engine::PlayerPrefs::SetString("auth_token", "tok-old");
    // A profile is stored beforehand so that the null check at the end proves it was cleared, and
    // not that it was never set.
    session.SetCompleteProfileData(std::make_shared<Models::VerifyOTPResponse>());
    server.SetHandler([&](const TestHttpRequest&) { return Answer(200, Unauthorized); });
    // The restart is recognised by the change from Main to Init, so the test has to begin in Main.
    ASSERT_EQ(ActiveSceneName(), "Main");

    Outcome outcome;
    api->GetWalletDetails(outcome.OnSuccess(), outcome.OnFailed());
    // The wait is for the scene and not for the outcome, because the outcome is reached before the
    // restart has finished.
    ASSERT_TRUE(PumpUntil([&] { return ActiveSceneName() == "Init"; }));
    EXPECT_EQ(server.RequestCount(), 3);
    // Each refused answer is also handed to the success callback, so three attempts give three
    // calls, and the failure callback stays silent.
    EXPECT_EQ(outcome.successes, 3);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(session.AuthToken(), "");
    EXPECT_EQ(session.VerifyOTPResponse(), nullptr);
    // The gateway survives the restart.
    EXPECT_EQ(APIManager::Instance, api);
}

TEST_F(APIManagerTest, SessionRefusedAtTheFirstSceneOrWithoutFailureCallbackStaysPut) {
    Engine::PlayerPrefs::SetString("auth_token", "tok-old");
    server.SetHandler([&](const TestHttpRequest&) { return Answer(200, Unauthorized); });

    Outcome noFailureCallback;
    // A null failure callback is the condition under test: the request is still tried three times,
    // but neither the scene nor the token may change.
    api->GetProfileDetails(noFailureCallback.OnSuccess(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 3 && noFailureCallback.successes == 3; }));
    // A restart would come after the last answer, so the test pumps a little longer before
    // concluding that none happened.
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(ActiveSceneName(), "Main");
    EXPECT_EQ(session.AuthToken(), "tok-old");

    Engine::SceneManager::LoadScene("Init");
    // The frame lets the scene change take effect before the listener is added, so this load is
    // not counted below.
    app->StepFrames(1);
    int loads = 0;
    // The scene is Init before and after, so its name could not reveal a reload; counting load
    // events does.
    auto listener = Engine::SceneManager::onSceneLoaded.AddListener(
        [&](Engine::Scene&, Engine::LoadSceneMode) { ++loads; });
    Outcome atInit;
    api->ValidateLogin({}, atInit.OnSuccess(), atInit.OnFailed());
    // The handler set at the top still refuses every request, so three success calls again mark
    // the last attempt.
    ASSERT_TRUE(PumpUntil([&] { return atInit.successes == 3; }));
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(atInit.failures, 0);
    EXPECT_EQ(session.AuthToken(), "tok-old");
    // The listener refers to the local counter, so it has to be removed before the counter goes
    // out of scope.
    Engine::SceneManager::onSceneLoaded.RemoveListener(listener);
}

TEST_F(APIManagerTest, CredentialsNeverReachTheLog) {
    // The five values searched for at the end take different routes: this one is sent as a header,
    // the code and push token travel in a request body, and the other two arrive in answers.
    Engine::PlayerPrefs::SetString("auth_token", "stored-secret-token");
    server.Enqueue(Answer(
        200, R"({"success":true,"msg":"","err_code":"","data":{"id":5,"auth_token":"fresh-secret-token"}})"));
    // Answers are served in the order they were queued, so this one belongs to GetStartGameData,
    // which is called only after the first operation is done.
    server.Enqueue(Answer(
        200,
        R"({"success":true,"msg":"","err_code":"","data":{"socket_url":"ws://x","token":"game-secret-token"}})"));
    Models::VerifyOTP verify;
    verify.mobile = "9876543210";
    verify.otp = "8642";
    verify.fcm_token = "push-secret-token";
    Outcome first, second;
    api->VerifyOTP(verify, first.OnSuccess(), first.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return first.Done(); }));
    api->GetStartGameData({}, second.OnSuccess(), second.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return second.Done(); }));
    // The caller still gets the whole answer.
    EXPECT_NE(first.body.find("fresh-secret-token"), std::string::npos);

    // This proves that the operation was logged at all; with an empty log the checks below would
    // pass without showing anything.
    ASSERT_TRUE(log->Contains("auth/verify-otp Success!"));
    // Each value is a distinct piece of text, so a failure names the one that was found and prints
    // the whole log beside it.
    for (const char* secret :
         {"8642", "stored-secret-token", "fresh-secret-token", "game-secret-token", "push-secret-token"})
        EXPECT_FALSE(log->Contains(secret)) << secret << "\n" << log->Dump();
}

}  // namespace
}  // namespace Kelmir::Testing
