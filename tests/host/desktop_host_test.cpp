// The desktop host: its answers, the code outbox of a real reference service on loopback, the
// headless checkout, update verification and the analytics file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "desktop/desktop_host.h"
#include "engine/core/device.h"
#include "engine/core/main_thread_queue.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"

namespace Kelmir::Desktop {
namespace {

using Json = nlohmann::json;

// Collects what the host posts to the bridge's object.
struct Receiver : Native::IHostMessageReceiver {
    // The host addresses its answers by this object name, so registering under it puts the
    // recorder where the bridge would otherwise stand. The raw address is handed over, so the
    // object has to stay in place until its destructor runs.
    Receiver() { Native::HostMessages::Register("NativePlatformCommunicator", this); }
    // Unregistering happens in the destructor body, before the messages vector is destroyed, so no
    // late answer can be written into a dead vector.
    ~Receiver() override { Native::HostMessages::Unregister(this); }
    // Every method name is accepted and stored as it came, so a test sees unexpected answers too
    // and can check the exact count.
    bool OnHostMessage(std::string_view method, const std::string& argument) override {
        messages.emplace_back(std::string(method), argument);
        return true;
    }
    // Method name and raw argument in order of arrival; the tests index into this by position.
    std::vector<std::pair<std::string, std::string>> messages;
};

// Hosts are created inside the test bodies, so they are gone before these members are destroyed.
// The members themselves go in reverse order: the receiver first, then the log, then the app.
class DesktopHostTest : public ::testing::Test {
protected:
    Testing::TestApp app;
    Testing::LogRecorder log;
    Receiver receiver;
};

// The answers come back under other names than the calls: GetFCMToken, for one, is answered by
// DeviceDetailsReceived. They are expected in the order of the calls.
TEST_F(DesktopHostTest, AnswersConfigurationDeviceAndLocationFromItsSettings) {
    DesktopHostConfig config;
    std::string error;
    const char* argv[] = {"ludo-client", "--base-url", "http://127.0.0.1:9/api/v1/",
                          "--app-type",  "ps",         "--logs",
                          "off",         "--location", "Goa"};
    // The count of 9 includes the program name: one name plus four pairs of flag and value.
    ASSERT_TRUE(config.ApplyArgs(9, argv, &error)) << error;
    DesktopHost host(config);
    host.Call("GetBaseConfig", {});
    host.Call("GetFCMToken", {});
    host.Call("GetUserLocation", {});
    // The receiver is inspected only after the main-thread queue has run, because answers are
    // delivered through it and not as return values of Call.
    Engine::MainThreadQueue::Drain();

    ASSERT_EQ(receiver.messages.size(), 3u);
    EXPECT_EQ(receiver.messages[0].first, "SetBaseConfig");
    auto base = Json::parse(receiver.messages[0].second);
    EXPECT_EQ(base["baseUrl"], "http://127.0.0.1:9/api/v1/");
    EXPECT_EQ(base["appType"], "ps");
    // The flag's word "off" has to arrive as a JSON boolean, not as a string.
    EXPECT_EQ(base["isLogsEnabled"], false);
    EXPECT_EQ(receiver.messages[1].first, "DeviceDetailsReceived");
    EXPECT_EQ(Json::parse(receiver.messages[1].second)["udid"], Engine::Device::UniqueIdentifier());
    EXPECT_EQ(receiver.messages[2].first, "UserLocationReceived");
    EXPECT_EQ(Json::parse(receiver.messages[2].second)["state"], "Goa");
}

TEST_F(DesktopHostTest, ConfigFileIsReadAndFlagsWin) {
    Testing::TempDir dir;
    auto file = dir.Path() / "host.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the configuration reads it.
    std::ofstream(file) << R"({"baseUrl":"http://127.0.0.1:1/","locationDenied":true,"appType":"ps"})";
    DesktopHostConfig config;
    std::string error;
    std::string path = file.string();
    // The file is named after --app-type on purpose: its appType "ps" is met later, yet the flag's
    // "web" has to survive. Precedence therefore does not depend on the order of the arguments.
    const char* argv[] = {"ludo-client", "--app-type", "web", "--config", path.c_str()};
    ASSERT_TRUE(config.ApplyArgs(5, argv, &error)) << error;
    EXPECT_EQ(config.baseUrl, "http://127.0.0.1:1/");
    EXPECT_TRUE(config.locationDenied);
    EXPECT_EQ(config.appType, "web");

    // Reopening truncates the file, so it now holds one key with a string where a number belongs.
    // It is loaded into a fresh configuration, which leaves the one checked above intact for the
    // host below.
    std::ofstream(file) << R"({"otpPollMs":"soon"})";
    EXPECT_FALSE(DesktopHostConfig{}.LoadFile(file, &error));
    // The error has to name the offending key, so that a user can find it in the file.
    EXPECT_NE(error.find("otpPollMs"), std::string::npos);

    // This configuration carries locationDenied from the file, so the same GetUserLocation call is
    // now answered with a denial in place of a state.
    DesktopHost host(config);
    host.Call("GetUserLocation", {});
    Engine::MainThreadQueue::Drain();
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].first, "UserLocationDenied");
}

// LoopbackOrigin cuts a URL down to scheme, host and port, and gives an empty string for one that
// does not qualify. The port is kept only when it was written.
TEST(DesktopHostOriginTest, OnlyPlainHttpOnThisMachineCounts) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/api/v1/", "http://127.0.0.1:8080"},
        {"http://localhost/x", "http://localhost"},
        {"https://127.0.0.1:8080/", ""},
        {"http://example.com/api/", ""},
        {"http://127.0.0.1.example.com/", ""},
        {"http://user@127.0.0.1:80/", ""},
    };
    for (auto [url, origin] : cases) EXPECT_EQ(DesktopHost::LoopbackOrigin(url), origin) << url;
}

TEST_F(DesktopHostTest, CodeComesFromTheReferenceServiceOutbox) {
    Server::Testing::ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    // The login makes the service issue a code for this number; it has to come before the outbox
    // is read, or there would be no code to find.
    auto login =
        Server::Testing::LoopbackPost(server.Port(), "/api/v1/auth/login", R"({"mobile":"9999999999"})");
    ASSERT_EQ(login.status, 200) << login.body;
    // The test reads the outbox before the host does and later expects the host to report the same
    // code, so reading must not use the code up.
    auto outbox = Server::Testing::LoopbackGet(server.Port(), "/dev/otp?mobile=9999999999");
    ASSERT_EQ(outbox.status, 200) << outbox.body;
    std::string code = Json::parse(outbox.body)["data"]["otp"].get<std::string>();

    DesktopHostConfig config;
    config.baseUrl = server.ApiBase();
    // The first attempts come quickly, and the host's own limit of 10 seconds matches the wait
    // below, so a slow machine does not fail the test early.
    config.otpPollMs = 50;
    config.otpTimeoutMs = 10000;
    DesktopHost host(config);
    // The host asks for the number through this function, so it is set before the call that starts
    // the search for a code.
    host.verifyingNumber = [] { return std::string("9999999999"); };
    host.Call("StartSMSRetrieverClient", {});
    ASSERT_TRUE(Testing::WaitFor([&] { return !receiver.messages.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(receiver.messages[0], (std::pair<std::string, std::string>{"OTPReceived", code}));
    // The code is a login secret: it may reach the bridge but not the log.
    EXPECT_FALSE(log.Contains(code));
}

// The base URL is not a loopback origin, so the host must not look for a code there even though a
// number is available.
TEST_F(DesktopHostTest, CodeIsNeverFetchedFromAnotherMachine) {
    DesktopHostConfig config;
    config.baseUrl = "https://api.example.com/api/v1/";
    DesktopHost host(config);
    host.verifyingNumber = [] { return std::string("9999999999"); };
    host.Call("StartSMSRetrieverClient", {});
    // Absence can only be shown by giving the host some time: the queue is served for 100 ms, and
    // a wrongly fetched code or other answer would be recorded.
    Testing::DrainFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(receiver.messages.empty());
    // The player is left without an automatic code, so the log has to say what to do instead.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "enter the code by hand"));
}

// The five queued responses are used up in order. The first checkout takes four (pending, 503,
// pending, success), the second takes the 404, and the third must not ask at all.
TEST_F(DesktopHostTest, CheckoutReportsTheOrdersStateOnceItIsFinal) {
    Testing::TestHttpServer service;
    const std::string pending = R"({"success":true,"data":{"status":"PENDING","txStatus":"PENDING"}})";
    service.Enqueue({200, {}, pending});
    service.Enqueue({503, {}, "busy"});  // the service away for a moment
    service.Enqueue({200, {}, pending});
    service.Enqueue(
        {200, {}, R"({"success":true,"data":{"txStatus":"SUCCESS","message":"Payment successful"}})"});
    // Unlike the 503, which is passed over as temporary, a 404 ends the checkout: polling an
    // unknown order could go on for ever.
    service.Enqueue({404, {}, R"({"success":false,"err_code":"ORDER_NOT_FOUND"})"});
    DesktopHostConfig config;
    config.headless = true;
    config.checkoutPollMs = 20;
    DesktopHost host(config);
    std::vector<std::string> opened;
    // The opener is replaced by a recorder, so the test never starts a real browser and can tell
    // whether one was asked for.
    host.openExternal = [&](const std::string& url) { opened.push_back(url); };

    host.Call("LaunchWebPaymentView", {service.Url("/checkout/cs_1?from=app")});
    // Each checkout is awaited before the next one starts; running together they would take each
    // other's queued responses.
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 1; }));
    // Without a browser the log is the one place where the user can find the address, so it has to
    // be there in full, query included.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "pay the order in a browser at " + service.Url("/checkout/cs_1?from=app")));
    host.Call("LaunchWebPaymentView", {service.Url("/checkout/cs_2")});
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 2; }));
    // Not a web address: it has to end in FAILED without a request, because the caller is still
    // waiting for an outcome.
    host.Call("LaunchWebPaymentView", {std::string("file:///etc/passwd")});
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 3; }));

    auto outcome = [&](size_t i) { return Json::parse(receiver.messages[i].second); };
    EXPECT_EQ(receiver.messages[0].first, "WebViewAddMoneyResponse");
    EXPECT_EQ(outcome(0)["txStatus"], "SUCCESS");
    EXPECT_EQ(outcome(0)["message"], "Payment successful");
    EXPECT_EQ(outcome(1)["txStatus"], "FAILED") << "an order the service does not know";
    EXPECT_EQ(outcome(2)["txStatus"], "FAILED");
    // Four requests for the first checkout, one for the second and none for the file URL. A larger
    // count would mean polling went on after a final state.
    EXPECT_EQ(service.RequestCount(), 5);
    EXPECT_TRUE(opened.empty()) << "headless, no browser opens";
}

// Headless is left at its default here, so the payment page goes to openExternal while the host
// polls for the outcome in the same way.
TEST_F(DesktopHostTest, WindowedCheckoutOpensTheBrowserAndWaitsForTheOutcome) {
    Testing::TestHttpServer service;
    service.Enqueue(
        {200, {}, R"({"success":true,"data":{"txStatus":"CANCELLED","message":"Payment cancelled"}})"});
    DesktopHostConfig config;
    config.checkoutPollMs = 20;
    DesktopHost host(config);
    std::vector<std::string> opened;
    host.openExternal = [&](const std::string& url) { opened.push_back(url); };
    host.Call("LaunchWebPaymentView", {service.Url("/checkout/cs_9")});
    // OpenURL has to filter schemes as well: the list checked below holds only the checkout page,
    // so this file URL must not get to the opener.
    host.OpenURL("file:///etc/passwd");
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 1; }));
    EXPECT_EQ(opened, (std::vector<std::string>{service.Url("/checkout/cs_9")}));
    EXPECT_EQ(Json::parse(receiver.messages[0].second)["txStatus"], "CANCELLED");
    // The status address is built from the path alone: the fragment #b and the query ?a=1 are
    // dropped, then the trailing slash, and /status is appended. Keeping the slash would give
    // cs_9//status.
    EXPECT_EQ(DesktopHost::CheckoutStatusUrl("http://h/checkout/cs_9/?a=1#b"),
              "http://h/checkout/cs_9/status");
}

TEST_F(DesktopHostTest, ACheckoutOutlivesARestartOfTheService) {
    // The real service with its database on disk; the order is paid after the service came back.
    Testing::TempDir data;
    Server::Testing::ServerOptions options;
    // With a database in memory the order would vanish with the process, and the restarted service
    // would answer that it does not know it.
    options.memoryDatabase = false;
    options.dataDir = data.Path();
    Server::Testing::ServerProcess server;
    ASSERT_TRUE(server.Start(options)) << server.Error();
    // Kept from the first start, because the checkout address handed to the host contains this
    // port and the second start has to listen on it again.
    const uint16_t port = server.Port();
    // Posts JSON and parses the reply with exceptions turned off, so a body that is not JSON
    // yields a discarded value instead of a throw. The token defaults to empty for the calls made
    // before login.
    auto post = [&](const std::string& op, const Json& body, const std::string& token = {}) {
        auto answer =
            Server::Testing::LoopbackPost(port, "/api/v1/" + op, body.dump(), {{"Authorization", token}});
        return Json::parse(answer.body, nullptr, false);
    };
    post("auth/login", {{"mobile", "9999999999"}});
    auto code = Json::parse(Server::Testing::LoopbackGet(port, "/dev/otp?mobile=9999999999").body);
    // Adding money needs a logged-in user, so the test goes through the whole login with the code
    // from the outbox.
    std::string token = post("auth/verify-otp", {{"mobile", "9999999999"},
                                                 {"otp", code["data"]["otp"]},
                                                 {"state", "Karnataka"}})["data"]["auth_token"];
    Json order = post("payment/add-money", {{"amount", 500}}, token)["data"];
    const std::string url = order["checkout_url"];

    DesktopHostConfig config;
    config.headless = true;
    config.checkoutPollMs = 50;
    DesktopHost host(config);
    host.Call("LaunchWebPaymentView", {url});
    // At 50 ms between polls this leaves time for a few pending answers before the service is
    // taken away.
    Testing::DrainFor(std::chrono::milliseconds(200));
    server.Stop();
    Testing::DrainFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(receiver.messages.empty()) << "a service that is away is no outcome";
    // The same options are used again, so the data folder is the same, and the port is now fixed
    // to the earlier one; otherwise the host would go on polling an address where nobody listens.
    options.extraArgs = {"--port", std::to_string(port)};
    ASSERT_TRUE(server.Start(options)) << server.Error();
    // LoopbackPost takes port and path separately, so the scheme, host and port in front of
    // /checkout/ are cut off.
    const std::string path = url.substr(url.find("/checkout/"));
    // Pays as the checkout page's form would, with a form-encoded body and the matching content
    // type rather than JSON.
    auto paid =
        Server::Testing::LoopbackPost(port, path + "/pay", "order_id=" + order["order_id"].get<std::string>(),
                                      {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(paid.status, 200);
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(Json::parse(receiver.messages[0].second)["txStatus"], "SUCCESS");
}

// The package is checked against the digest the service published (and a build's own pin, when
// it has one), and every outcome is answered with why.
TEST_F(DesktopHostTest, UpdateIsInstalledOnlyWhenItMatchesThePublishedDigest) {
    Testing::TempDir dir;
    auto package = dir.Path() / "apk.apk";
    // The literal is split because a hex escape takes as many hex digits as follow: in "\x7fELF"
    // the E would be read as part of the number. The resulting bytes 7F 45 4C 46 are the ELF
    // signature.
    std::ofstream(package, std::ios::binary) << "\x7f"
                                                "ELF new program";
    auto notProgram = dir.Path() / "text.apk";
    // Its own digest is used in the table, so the only ground for refusing this file is that it is
    // not a program.
    std::ofstream(notProgram, std::ios::binary) << "plain text";
    auto target = dir.Path() / "ludo-client";
    const std::string good = DesktopHost::FileSha256(package);
    ASSERT_EQ(good.size(), 64u);
    // The same digest in capitals: hex digits are compared regardless of case. The cast to
    // unsigned char matters because toupper is undefined for negative values.
    std::string upper = good;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // An empty pin means the build has none; published is the digest passed with the install call.
    struct Case {
        std::string pin, published;
        std::filesystem::path file;
        std::string status, message;
    };
    // The first two rows have no usable digest, the next two a mismatch with the published digest
    // or the pin. In the fourth row the published digest is right and the pin alone is enough to
    // refuse, so both have to agree when both are given.
    const Case cases[] = {
        {"", "", package, "REFUSED", "This update cannot be verified just now. Please try again later."},
        {"", "not hex", package, "REFUSED",
         "This update cannot be verified just now. Please try again later."},
        {"", std::string(64, '0'), package, "REFUSED",
         "The downloaded update could not be verified, so it was not installed."},
        {std::string(64, '0'), good, package, "REFUSED",
         "The downloaded update could not be verified, so it was not installed."},
        {"", good, dir.Path() / "missing.apk", "REFUSED",
         "The downloaded update is missing. Please download it again."},
        {"", DesktopHost::FileSha256(notProgram), notProgram, "REFUSED",
         "This update is not a program for this computer, so it was not installed."},
        {"", upper, package, "INSTALLED", "Update installed. Restart the app to use it."},
        {good, good, package, "INSTALLED", "Update installed. Restart the app to use it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + " " + c.published.substr(0, 8) + " " + c.file.filename().string());
        // Each case starts from the old program again, so an earlier installation cannot pass for
        // a result of this one.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old program";
        receiver.messages.clear();
        DesktopHostConfig config;
        config.updateSha256 = c.pin;
        config.installPath = target;
        DesktopHost host(config);
        host.Call("InstallApk", {Native::HostActivity{}, c.file.string(), c.published});
        Engine::MainThreadQueue::Drain();
        ASSERT_EQ(receiver.messages.size(), 1u) << "every install is answered";
        EXPECT_EQ(receiver.messages[0].first, "InstallApkResponse");
        Json answer = Json::parse(receiver.messages[0].second);
        EXPECT_EQ(answer["status"], c.status);
        EXPECT_EQ(answer["message"], c.message);
        // The target is read back byte for byte: a refusal must leave the old program whole, and
        // an installation must replace it completely.
        std::ifstream in(target, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, c.status == "INSTALLED" ? "\x7f"
                                                 "ELF new program"
                                               : "old program");
    }
    // The last case installed, so this looks at an installed program. The test created the target
    // as an ordinary file without execute permission, so the host has to have added it or the app
    // could not restart.
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST_F(DesktopHostTest, AnalyticsEventsAreAppendedAndVibrationsLogged) {
    Testing::TempDir dir;
    DesktopHostConfig config;
    // The events folder does not exist yet, so the host has to create it before it can append.
    config.analyticsFile = dir.Path() / "events" / "analytics.jsonl";
    DesktopHost host(config);
    // The first two arguments are empty slots of the call's form; the event name and its data are
    // the third and fourth.
    host.Call("LogFirebaseAnalytics",
              {std::monostate{}, std::monostate{}, std::string("LOGIN_VALIDATED"), std::string("Karnataka")});
    host.Call("LogFirebaseAnalytics",
              {std::monostate{}, std::monostate{}, std::string("SHOW_PAGE"), std::string("HOME")});
    // The file is read while the host is still alive and without draining the queue, so each event
    // has to be written out by the time its call returns. One JSON object stands on each line.
    std::ifstream in(config.analyticsFile);
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first) && std::getline(in, second));
    EXPECT_EQ(Json::parse(first)["event"], "LOGIN_VALIDATED");
    EXPECT_EQ(Json::parse(first)["data"], "Karnataka");
    EXPECT_EQ(Json::parse(second)["event"], "SHOW_PAGE");

    ASSERT_NE(host.GetSystemService("vibrator"), nullptr);
    // The duration is passed as a 64-bit integer of milliseconds. A desktop has no motor, so the
    // request is recorded and logged instead.
    host.GetSystemService("vibrator")->Call("vibrate", {std::int64_t{20}});
    EXPECT_EQ(host.Vibrations(), (std::vector<long long>{20}));
    EXPECT_TRUE(log.Contains("Vibrate 20 ms"));

    // The third argument is the user's token; the warning about the absent chat must not repeat
    // it.
    host.Call("OpenSupportTicketChat",
              {std::int32_t{0}, std::string("42"), std::string("tok-secret"), std::string()});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no native support chat"));
    EXPECT_FALSE(log.Contains("tok-secret"));
}

TEST_F(DesktopHostTest, StatusBarStateFollowsTheClientsRequests) {
    DesktopHost host(DesktopHostConfig{});
    EXPECT_TRUE(host.statusBarShown);
    // The channel's form is a 32-bit integer: 0 hides the bar and 1 shows it.
    host.Call("ToggleStatusBar", {std::int32_t{0}});
    EXPECT_FALSE(host.statusBarShown);
    EXPECT_TRUE(log.Contains("ToggleStatusBar : status bar hidden"));
    host.Call("ToggleStatusBar", {std::string("1")});  // not the channel's form: nothing changes
    EXPECT_FALSE(host.statusBarShown);
    host.Call("ToggleStatusBar", {std::int32_t{1}});
    EXPECT_TRUE(host.statusBarShown);
    // The string argument was ignored, but the method itself is known, so it must not be reported
    // as an unknown call.
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "unknown call"));
}

// A fake power-supply folder: the mains adapter first, then the battery, as the kernel lists them.
void WriteSupply(const std::filesystem::path& dir, const std::string& name, const std::string& type,
                 const std::string& capacity = "", const std::string& status = "") {
    // An existing folder is no error here, so calling the helper again for the same name changes
    // the reading.
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "type") << type << "\n";
    // An empty value writes no file, but it does not remove one left by an earlier call either.
    if (!capacity.empty()) std::ofstream(dir / name / "capacity") << capacity << "\n";
    if (!status.empty()) std::ofstream(dir / name / "status") << status << "\n";
}

TEST_F(DesktopHostTest, BatteryIsReportedAtOnceAndAgainWhenItChanges) {
    Testing::TempDir dir;
    WriteSupply(dir.Path(), "AC", "Mains");
    WriteSupply(dir.Path(), "BAT0", "Battery", "57", "Charging");
    DesktopHostConfig config;
    config.powerSupplyDir = dir.Path();
    config.batteryPollMs = 20;
    DesktopHost host(config);
    host.Call("ObserveBattery", {});
    Engine::MainThreadQueue::Drain();
    ASSERT_EQ(receiver.messages.size(), 1u);
    // The answer reads level, scale, charging: 57 of 100 with the charger at work gives
    // "57,100,1". The mains folder has to be passed over.
    EXPECT_EQ(receiver.messages[0], std::make_pair(std::string("BatteryChanged"), std::string("57,100,1")));

    WriteSupply(dir.Path(), "BAT0", "Battery", "56", "Discharging");
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 2; }));
    EXPECT_EQ(receiver.messages[1].second, "56,100,0");
    // A second request gets the reading again, and no second watcher repeats each change.
    host.Call("ObserveBattery", {});
    Engine::MainThreadQueue::Drain();
    ASSERT_EQ(receiver.messages.size(), 3u);
    WriteSupply(dir.Path(), "BAT0", "Battery", "100", "Full");
    ASSERT_TRUE(Testing::WaitFor([&] { return receiver.messages.size() == 4; }));
    // "Full" counts as being on the charger, so the last field is 1 although the battery takes no
    // more.
    EXPECT_EQ(receiver.messages[3].second, "100,100,1");
    // At 20 ms a poll this covers several rounds in which the reading does not change, so the
    // count has to stay at four.
    Testing::DrainFor(std::chrono::milliseconds(100));
    EXPECT_EQ(receiver.messages.size(), 4u);
}

TEST(DesktopHostBattery, OnlyAReadableBatteryIsReported) {
    Testing::TempDir dir;
    EXPECT_EQ(DesktopHost::ReadBattery(dir.Path() / "missing"), "");
    // The mains entry has a capacity that would read well, so the entry's type has to decide, not
    // the presence of a number.
    WriteSupply(dir.Path(), "AC", "Mains", "100");
    WriteSupply(dir.Path(), "BAT0", "Battery", "full");
    EXPECT_EQ(DesktopHost::ReadBattery(dir.Path()), "");
    // A level above 100 is refused, not cut down to 100, so the result is still empty.
    WriteSupply(dir.Path(), "BAT1", "Battery", "130");
    EXPECT_EQ(DesktopHost::ReadBattery(dir.Path()), "");
    // Unusable batteries do not end the search: this one is found beside BAT0 and BAT1. "Not
    // charging" contains the word charging, so a search for that word would wrongly give 1.
    WriteSupply(dir.Path(), "BAT2", "Battery", "8", "Not charging");
    EXPECT_EQ(DesktopHost::ReadBattery(dir.Path()), "8,100,0");
}

}  // namespace
}  // namespace Kelmir::Desktop
