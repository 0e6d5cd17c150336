// The host bridge: calls by name and argument order, answer slots that empty or keep their
// callback, the permission popup, vibration under the setting, and the in-app web view.
#include <gtest/gtest.h>

#include <optional>

#include "client/backend/session_manager.h"
#include "client/host/android_haptic_feedback.h"
#include "client/host/native_platform_communicator.h"
#include "client/host/phone_pe_web_view.h"
#include "client/shell/generic_popup.h"
#include "desktop/scenes.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::Native {
namespace {

using Networking::Session::SessionManager;
using Testing::FakeHostChannel;

// The slots under test are static and outlive a single test, so the fixture empties them on both
// sides. The fake channel takes the calls going out, and HostSays brings the answers in.
class BridgeTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the app and the fake host exist before the bridge
    // object is made. The slots are emptied first so that no request from an earlier test is still
    // waiting.
    void SetUp() override {
        NativePlatformCommunicator::ResetSlots();
        NativePlatformCommunicator::EnsureInstance();
        ASSERT_NE(NativePlatformCommunicator::Instance, nullptr);
    }
    // The callbacks capture locals of the test body by reference, and those are gone by now; a
    // callback left in a slot would write to dead memory if an answer came later.
    void TearDown() override { NativePlatformCommunicator::ResetSlots(); }

    // The host's answer, delivered between frames as on the device.
    void HostSays(const std::string& method, const std::string& argument) {
        // The message is addressed by the bridge's object name, as a real host would do it. The
        // frame that follows lets it be delivered, so the callback's effects are visible on
        // return.
        HostMessages::Send(NativePlatformCommunicator::ObjectName, method, argument);
        app.StepFrames(1);
    }

    Testing::TestApp app;
    FakeHostChannel host;
    Testing::LogRecorder log;
};

TEST_F(BridgeTest, CallsReachTheHostByNameWithTheirArgumentsInOrder) {
    // An absent callback does not hold back the call: the request still goes out to the host, and
    // only the slot stays empty.
    NativePlatformCommunicator::GetBaseConfig(nullptr);
    NativePlatformCommunicator::GetDeviceDetails(nullptr);
    NativePlatformCommunicator::GetUserLocation(nullptr);
    NativePlatformCommunicator::ListenForOTP(nullptr);
    NativePlatformCommunicator::LaunchCashfreeWeb("http://pay/1", nullptr);
    NativePlatformCommunicator::InstallApk("/data/apk.apk", std::string(64, 'a'));
    NativePlatformCommunicator::OpenSupportTicketChat(0, "42", "secret-token", "");
    NativePlatformCommunicator::OpenAppSettings();
    NativePlatformCommunicator::GetUserMediaPermission();
    NativePlatformCommunicator::LogFirebaseAnalytics("LOGIN_VALIDATED", "Karnataka");

    // The host's names are a fixed contract and differ from the bridge's in places:
    // GetDeviceDetails goes out as GetFCMToken, ListenForOTP as StartSMSRetrieverClient and
    // LaunchCashfreeWeb as LaunchWebPaymentView. The argument types count as well, so 0 has to be
    // a 32-bit integer.
    const std::vector<Testing::RecordedCall> expected = {
        {"GetBaseConfig", {}},
        {"GetFCMToken", {}},
        {"GetUserLocation", {}},
        {"StartSMSRetrieverClient", {}},
        {"LaunchWebPaymentView", {std::string("http://pay/1")}},
        {"InstallApk", {HostActivity{}, std::string("/data/apk.apk"), std::string(64, 'a')}},
        {"OpenSupportTicketChat",
         {std::int32_t{0}, std::string("42"), std::string("secret-token"), std::string()}},
        {"OpenAppSettings", {}},
        {"GetUserMediaPermission", {}},
        {"LogFirebaseAnalytics",
         {std::monostate{}, std::monostate{}, std::string("LOGIN_VALIDATED"), std::string("Karnataka")}},
    };
    // Stops the test on a different count, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(host.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.calls[i].method, expected[i].method);
        EXPECT_EQ(host.calls[i].args, expected[i].args) << expected[i].method;
    }
    EXPECT_TRUE(log.Contains("ListenForOTP"));
    EXPECT_TRUE(log.Contains("LaunchCashfree : order_id = http://pay/1"));
    // The logged word tells whether a callback was given; it was null here, and a later test with
    // a callback expects True.
    EXPECT_TRUE(log.Contains("GetUserLocation : False"));
    EXPECT_TRUE(log.Contains("OpenSupportTicketChat"));
    // The host gets the token in full, as the list above demands, but the log line about the chat
    // must leave it out.
    EXPECT_FALSE(log.Contains("secret-token"));
}

TEST_F(BridgeTest, ConfigurationSlotEmptiesAfterItsAnswerAndALateAnswerIsDropped) {
    HostSays("SetBaseConfig", R"({"baseUrl":"http://early/"})");  // nobody waits: parsed and dropped
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "SetBaseConfig from Native : {\"baseUrl\":\"http://early/\"} : False"));

    int calls = 0;
    std::string base;
    NativePlatformCommunicator::GetBaseConfig([&](auto config) {
        ++calls;
        base = config->baseUrl;
    });
    HostSays("SetBaseConfig",
             R"({"baseUrl":"http://127.0.0.1:8080/api/v1/","isLogsEnabled":true,"appType":"ps"})");
    // The first answer emptied the slot, so this one finds nobody waiting: the count stays at 1
    // and the base address is not overwritten.
    HostSays("SetBaseConfig", R"({"baseUrl":"http://second/"})");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(base, "http://127.0.0.1:8080/api/v1/");
    EXPECT_FALSE(NativePlatformCommunicator::BaseConfigCallback);
}

// A failed parse must not use up the request. The slot is emptied only by an answer that could be
// read, so the host can send a correct one afterwards.
TEST_F(BridgeTest, UnreadableAnswerKeepsTheRequestWaiting) {
    int calls = 0;
    NativePlatformCommunicator::GetBaseConfig([&](auto) { ++calls; });
    HostSays("SetBaseConfig", "{not json");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SetBaseConfig could not be read"));
    HostSays("SetBaseConfig", R"({"baseUrl":"http://ok/"})");
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, DeviceDetailsTakeTheEngineIdAndAndroidAndTheSlotKeepsItsCallback) {
    std::vector<std::shared_ptr<Models::DeviceDetails>> received;
    // Unlike the configuration slot, this one keeps its callback, so two answers give two entries.
    NativePlatformCommunicator::GetDeviceDetails([&](auto details) { received.push_back(details); });
    HostSays("DeviceDetailsReceived",
             R"({"platform":"ios","udid":"","brand":"b","fcm_token":"push-secret"})");
    HostSays("DeviceDetailsReceived", R"({"platform":"desktop","udid":"given"})");

    ASSERT_EQ(received.size(), 2u);
    // The first answer has an empty udid, which is filled with the engine's identifier; the second
    // brings its own, and that is kept.
    EXPECT_EQ(received[0]->udid, Engine::Device::UniqueIdentifier());
    // The platform is overwritten whatever the host says: both "ios" and "desktop" become
    // "android".
    EXPECT_EQ(received[0]->platform, "android");
    EXPECT_EQ(received[1]->udid, "given");
    EXPECT_EQ(received[1]->platform, "android");
    // The shared details follow the latest answer and are the same object that the callback
    // received, not a copy.
    EXPECT_EQ(NativePlatformCommunicator::deviceDetails, received[1]);
    EXPECT_FALSE(log.Contains("push-secret"));
}

// There is one slot for checkouts, so the second launch takes over from the first. The slot also
// keeps its callback, which is why both answers are reported as "second".
TEST_F(BridgeTest, ASecondCheckoutReplacesTheFirstCallback) {
    std::vector<std::string> outcomes;
    NativePlatformCommunicator::LaunchCashfreeWeb("http://pay/1",
                                                  [&](auto r) { outcomes.push_back("first " + r.txStatus); });
    NativePlatformCommunicator::LaunchCashfreeWeb(
        "http://pay/2", [&](auto r) { outcomes.push_back("second " + r.txStatus); });
    HostSays("WebViewAddMoneyResponse", R"({"message":"ok","txStatus":"SUCCESS"})");
    HostSays("WebViewAddMoneyResponse", R"({"message":"again","txStatus":"FAILED"})");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"second SUCCESS", "second FAILED"}));
    EXPECT_TRUE(log.Contains("cashfree WebViewAddMoneyResponse : response = "));
}

TEST_F(BridgeTest, CodeReachesItsCallbackEveryTimeAndIsNeverLogged) {
    std::vector<std::string> codes;
    NativePlatformCommunicator::ListenForOTP([&](const std::string& code) { codes.push_back(code); });
    HostSays("OTPReceived", "4821");
    // The same code again is not treated as a duplicate; the callback has to run for each message.
    HostSays("OTPReceived", "4821");
    EXPECT_EQ(codes, (std::vector<std::string>{"4821", "4821"}));
    EXPECT_FALSE(log.Contains("4821"));
}

TEST_F(BridgeTest, LocationDeniedAsksForThePermissionAndTheRequestStaysWaiting) {
    // The popup belongs to the shared services and needs a frame to come up; without it the denial
    // would have nothing to show its request on.
    App::EnsureSharedServices();
    app.StepFrames(1);
    ASSERT_NE(UI::Popup::GenericPopup::Instance, nullptr);

    std::optional<std::string> state;
    NativePlatformCommunicator::GetUserLocation([&](auto location) { state = location->state; });
    EXPECT_TRUE(log.Contains("GetUserLocation : True"));
    HostSays("UserLocationDenied", "denied");

    ASSERT_EQ(UI::Popup::PopupBox::popups.size(), 1u);
    // The list holds the base type, so the cast shows that it is the generic popup and gives
    // access to its texts and buttons.
    auto* popup = dynamic_cast<UI::Popup::GenericPopup*>(UI::Popup::PopupBox::popups.back().get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, "Permission Required");
    EXPECT_EQ(
        popup->message->text,
        "Please enable location permission for this app in the Settings to continue using the application.");
    EXPECT_EQ(popup->yesButtonTitle->text, "Go to settings");
    // Neither a tap on the background nor a No button can close the popup, so the way to the
    // settings is the only one offered.
    EXPECT_FALSE(popup->bgDismisser->interactable);
    EXPECT_FALSE(popup->noButton->gameObject()->ActiveSelf());

    // Drops the recorded location request, so the call made by the button is the first and only
    // one in the list.
    host.calls.clear();
    popup->OnYesButton();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "OpenAppSettings");
    // The popup leaves the list by the end of the next frame, so the check waits for one.
    app.StepFrames(1);
    EXPECT_TRUE(UI::Popup::PopupBox::popups.empty());

    // The denial is not passed on as an answer: the callback has not run, and its slot still waits
    // for the location that can follow once permission is given.
    EXPECT_FALSE(state);
    HostSays("UserLocationReceived", R"({"state":"Karnataka","latitude":12.9,"longitude":77.5})");
    EXPECT_EQ(state, "Karnataka");
    EXPECT_TRUE(log.Contains("UserLocationStateReceived from Native : "));
}

TEST(HostMessagesTest, MessageWithoutReceiverIsLoggedByMethodOnly) {
    Testing::TestApp app;
    Testing::LogRecorder log;
    // The argument of an undeliverable message may be a login code, so the warning can name the
    // method but not the value.
    HostMessages::Send("Nobody", "OTPReceived", "1234");
    app.StepFrames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "OTPReceived"));
    EXPECT_FALSE(log.Contains("1234"));
}

// The number of calls expected to arrive at the vibrator for one Vibrate followed by one
// CancelVibration.
struct HapticCase {
    bool settingOn;
    bool deviceHasVibrator;
    size_t expectedCalls;
};

class HapticTest : public ::testing::TestWithParam<HapticCase> {};

TEST_P(HapticTest, VibratesOnlyWithTheSettingOnAndAMotor) {
    Testing::TestApp app;
    FakeHostChannel host;
    host.hasVibrator = GetParam().deviceHasVibrator;
    // The session manager is shared by the whole process, so this setting stays in force until it
    // is put back at the end of the test.
    SessionManager::GetInstance().SetIsHapticOn(GetParam().settingOn);
    auto* haptics = AndroidHapticFeedback::Instance();
    ASSERT_NE(haptics, nullptr);
    EXPECT_EQ(haptics->gameObject()->name, "AndroidHapticFeedback");
    haptics->Vibrate(20);
    // Cancelling does not look at the setting, so a vibration can still be stopped after haptics
    // were switched off. With the setting off and a motor present, this is the one call that
    // arrives.
    haptics->CancelVibration();
    ASSERT_EQ(host.vibrator.calls.size(), GetParam().expectedCalls);
    // Only the case with both calls has a fixed pair to inspect; in the others the index 0 would
    // be a cancel or nothing at all.
    if (GetParam().expectedCalls == 2) {
        EXPECT_EQ(host.vibrator.calls[0].method, "vibrate");
        EXPECT_EQ(host.vibrator.calls[0].args, (HostArguments{std::int64_t{20}}));
        EXPECT_EQ(host.vibrator.calls[1].method, "cancel");
    }
    // Asking again has to give the same component, not add a second one.
    EXPECT_EQ(AndroidHapticFeedback::Instance(), haptics);
    // Puts the shared setting back on, so tests that run later do not inherit this case's value.
    SessionManager::GetInstance().SetIsHapticOn(true);
}

INSTANTIATE_TEST_SUITE_P(Settings, HapticTest,
                         ::testing::Values(HapticCase{true, true, 2},     // vibrate and cancel
                                           HapticCase{false, true, 1},    // only cancel: the setting is off
                                           HapticCase{true, false, 0}));  // no motor at all

TEST(PhonePeWebViewTest, OpensFullScreenViewsAndClosesOnlyAnOpenOne) {
    Testing::TestApp app;
    FakeHostChannel host;
    auto* object = Engine::GameObject::Create("Payments");
    auto* view = object->AddComponent<PhonePeWebView>();

    view->CloseWebView();  // nothing open: nothing happens
    view->OpenPaymentPage("https://pay.example/1");
    auto* first = view->OpenView();
    // Opening a second page creates a new view and moves the component's pointer to it; the first
    // view is not reused, so two creations and two loads are counted.
    view->OpenPaymentPage("https://pay.example/2");
    auto* second = view->OpenView();
    EXPECT_EQ(host.webViewsCreated, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(host.webViewLoads,
              (std::vector<std::string>{"https://pay.example/1", "https://pay.example/2"}));

    // These references turn false once their object is destroyed. The raw pointers would still
    // hold the old address and could not show which view was closed.
    Engine::Ref<WebViewObject> firstRef(first), secondRef(second);
    view->CloseWebView();
    // The closed view is checked after a frame, which gives the engine time to complete its
    // removal.
    app.StepFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(firstRef);  // forgotten, not closed
    EXPECT_EQ(view->OpenView(), nullptr);
}

}  // namespace
}  // namespace Kelmir::Native
