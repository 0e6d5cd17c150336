// The JNI host channel on a real JVM: the client's bridge calls the harness activity by method
// name with its arguments, the harness answers through HostMessages.send, and the answers reach
// the bridge on the main thread on a later frame. Failures on either side are logged and dropped.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "android/jni/android_host.h"
#include "android/jni/jni_call.h"
#include "android/jni/jni_text.h"
#include "client/backend/session_manager.h"
#include "client/host/android_haptic_feedback.h"
#include "client/host/host_methods.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/generic_popup.h"
#include "client/ui_toolkit/battery_status.h"
#include "client/ui_toolkit/keyboard_insets.h"
#include "client/ui_toolkit/status_bar_manager.h"
#include "common/digest.h"
#include "desktop/scenes.h"
#include "engine/core/device.h"
#include "tests/android/test_jvm.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::Android {
namespace {

using Native::NativePlatformCommunicator;
using Testing::TestJvm;
using Bridge = NativePlatformCommunicator;
// Drives the client's bridge against Java activities in a real JVM and compares the text record of
// what Java received with the expected calls. A typical test acts on the bridge, takes the record,
// steps one frame of the app and then looks at what the callbacks were given. The fixture's
// harness host is the current channel, and tests that need another activity put their own host in
// its place and restore the fixture's before theirs dies. TakeCalls empties the record as it reads
// it, so the order of the takes decides which calls a comparison sees.
constexpr const char* BridgeName = NativePlatformCommunicator::ObjectName;

// Shared state for a test: the app that runs frames, the recorder of log lines, and the host
// wrapped around a new harness activity. The current channel is a plain pointer to that host, so
// set-up and tear-down have to keep the two in step.
class AndroidHostTest : public ::testing::Test {
protected:
    // Builds the host before it becomes the current channel, and makes it current before the
    // bridge is prepared, so whatever the bridge does while starting finds a host in place.
    void SetUp() override {
        jobject activity = TestJvm::NewHarnessActivity();
        host = std::make_unique<AndroidHost>(TestJvm::Vm(), activity);
        // The local reference goes as soon as the host is built, although the host calls the
        // activity throughout the test. The host therefore must not depend on this reference
        // staying valid.
        TestJvm::Env()->DeleteLocalRef(activity);
        Native::HostChannel::SetCurrent(host.get());
        // Callback slots are cleared at both ends of a test, so a callback registered by an
        // earlier test cannot take an answer meant for this one.
        Bridge::ResetSlots();
        Bridge::EnsureInstance();
        // Throws away whatever set-up made the harness record, so a test's first comparison starts
        // from an empty record.
        TestJvm::TakeCalls();
    }
    // Runs before the fixture's members are destroyed. The slots are emptied first because their
    // callbacks can refer to locals of the finished test, and the current channel is cleared while
    // the host it points to still exists.
    void TearDown() override {
        Bridge::ResetSlots();
        Native::HostChannel::SetCurrent(nullptr);
    }

    Testing::TestApp app;
    Testing::LogRecorder log;
    // Declared last and so destroyed first, while the app and the log recorder are still alive.
    std::unique_ptr<AndroidHost> host;
};

// What the callbacks received; checked one frame after the call.
struct Received {
    std::shared_ptr<Native::Models::BaseConfigData> config;
    std::shared_ptr<Native::Models::DeviceDetails> device;
    std::shared_ptr<Native::Models::UserLocationData> location;
    std::optional<std::string> code;
    std::optional<Native::CFWebPaymentResponse> payment;
    // Written by the callbacks that record their thread. A default id means that no callback ran
    // for the case, and the thread comparison is then skipped.
    std::thread::id thread;
};

// One row of the table test: the action runs, the Java record is compared at once, a frame is
// stepped, and the check looks at what arrived.
struct HostCase {
    const char* name;
    // The callbacks registered here keep a reference to the Received they are given, so they must
    // be dropped before that object goes out of scope. The loop does this by resetting the slots
    // at the end of a round.
    std::function<void(Received&)> action;
    // The harness's record of the call it got, or empty for an answer the host sends unasked.
    const char* javaCall;
    // May be null when the Java record is all there is to verify. The log comes along so that a
    // row can also prove that a private value was not written to it.
    std::function<void(const Received&, const Testing::LogRecorder&)> check;
};

// Runs the rows one after another against a single host. A row has to pass three stages: the exact
// Java call, nothing delivered inside the call, and the expected content after one frame on the
// calling thread.
TEST_F(AndroidHostTest, EveryHostMethodIsCalledByNameAndEveryAnswerArrivesOnALaterFrame) {
    const HostCase cases[] = {
        {"GetBaseConfig",
         [](Received& r) {
             Bridge::GetBaseConfig([&r](auto config) {
                 r.config = config;
                 r.thread = std::this_thread::get_id();
             });
         },
         "GetBaseConfig()",
         [](const Received& r, auto&) {
             // A failed ASSERT leaves just this lambda. The null pointer is then not read, and the
             // loop still goes on to the later rows.
             ASSERT_TRUE(r.config);
             EXPECT_EQ(r.config->baseUrl, "https://api.example/v1/");
             EXPECT_TRUE(r.config->isLogsEnabled);
             EXPECT_TRUE(r.config->IsPlayApp());
         }},
        {"GetDeviceDetails",
         [](Received& r) {
             // The Java method behind this request has a different name: the record expected below
             // is GetFCMToken(), and its answer is what completes the device record.
             Bridge::GetDeviceDetails([&r](auto device) {
                 r.device = device;
                 r.thread = std::this_thread::get_id();
             });
         },
         "GetFCMToken()",
         [](const Received& r, auto&) {
             ASSERT_TRUE(r.device);
             EXPECT_EQ(r.device->deviceName(), "Google-Pixel-8-shiba");
             // The identifier is compared with the engine's own value rather than with a literal,
             // because it depends on the machine that runs the test.
             EXPECT_EQ(r.device->udid, Engine::Device::UniqueIdentifier());
             EXPECT_EQ(r.device->platform, "android");
         }},
        {"GetUserLocation",
         [](Received& r) {
             Bridge::GetUserLocation([&r](auto location) {
                 r.location = location;
                 r.thread = std::this_thread::get_id();
             });
         },
         "GetUserLocation()",
         [](const Received& r, auto&) {
             ASSERT_TRUE(r.location);
             EXPECT_EQ(r.location->state, "Karnataka");
             EXPECT_DOUBLE_EQ(r.location->latitude, 12.9);
         }},
        {"ListenForOTP",
         [](Received& r) {
             Bridge::ListenForOTP([&r](const std::string& code) {
                 r.code = code;
                 r.thread = std::this_thread::get_id();
             });
         },
         "StartSMSRetrieverClient()",
         [](const Received& r, auto& log) {
             EXPECT_EQ(r.code, "4821");
             // The code reaches the callback but must not reach the log, where a one-time code
             // would be readable by others.
             EXPECT_FALSE(log.Contains("4821"));
         }},
        // Text beyond ASCII both ways: the rupee sign, and an emoji that needs a UTF-16 pair.
        {"LaunchCashfreeWeb",
         [](Received& r) {
             Bridge::LaunchCashfreeWeb("https://pay.example/order/7?note=\xe2\x82\xb9\xf0\x9f\x8e\x89",
                                       [&r](const Native::CFWebPaymentResponse& payment) {
                                           r.payment = payment;
                                           r.thread = std::this_thread::get_id();
                                       });
         },
         R"(LaunchWebPaymentView("https://pay.example/order/7?note=\u20b9\ud83c\udf89"))",
         [](const Received& r, auto&) {
             ASSERT_TRUE(r.payment);
             EXPECT_EQ(r.payment->txStatus, "success");
             // The literal is split after the rupee sign because a hex escape takes in all hex
             // digits that follow it. Written in one piece, \xb9 would run on into 100 and no
             // longer be a single byte.
             EXPECT_EQ(r.payment->message,
                       "Paid \xe2\x82\xb9"
                       "100 \xf0\x9f\x8e\x89");
         }},
        {"InstallApk",
         [](Received&) { Bridge::InstallApk("/data/user/0/com.kelmir.ludo/files/apk.apk", "ab12"); },
         R"(InstallApk(activity, "/data/user/0/com.kelmir.ludo/files/apk.apk", "ab12"))", nullptr},
        {"OpenSupportTicketChat",
         [](Received&) { Bridge::OpenSupportTicketChat(0, "42", "secret-token", ""); },
         R"(OpenSupportTicketChat(Integer 0, "42", "secret-token", ""))",
         [](const Received&, auto& log) { EXPECT_FALSE(log.Contains("secret-token")); }},
        {"OpenAppSettings", [](Received&) { Bridge::OpenAppSettings(); }, "OpenAppSettings(main)", nullptr},
        {"GetUserMediaPermission", [](Received&) { Bridge::GetUserMediaPermission(); },
         "GetUserMediaPermission()", nullptr},
        {"LogFirebaseAnalytics",
         [](Received&) { Bridge::LogFirebaseAnalytics("LOGIN_VALIDATED", "Karnataka"); },
         R"(LogFirebaseAnalytics(null, null, "LOGIN_VALIDATED", "Karnataka"))", nullptr},
        {"UserLocationDenied", [](Received&) { TestJvm::Answer(BridgeName, "UserLocationDenied", "denied"); },
         "",
         [](const Received&, auto&) {
             // The popup list is shared by the whole app, so it is checked for being empty before
             // its last entry is read.
             ASSERT_FALSE(UI::Popup::PopupBox::popups.empty());
             auto* popup = dynamic_cast<UI::Popup::GenericPopup*>(UI::Popup::PopupBox::popups.back().get());
             ASSERT_NE(popup, nullptr);
             EXPECT_EQ(popup->title->text, "Permission Required");
             // Calls the button's handler directly instead of simulating a touch. The loop has
             // already taken this row's record, so the next take shows just what the handler
             // caused.
             popup->OnYesButton();  // "Go to settings"
             EXPECT_EQ(TestJvm::TakeCalls(), "OpenAppSettings(main)");
         }},
    };

    App::EnsureSharedServices();  // the permission popup
    // One frame runs before the rows so that start-up work which calls the activity is over. Its
    // record is then discarded and cannot turn up in the first row's comparison.
    app.StepFrames(1);
    TestJvm::TakeCalls();  // the vibrator's look-up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Received received;
        c.action(received);
        // Compares the whole record, so an extra call fails the row just as a wrong one does. Rows
        // in which Java speaks first expect an empty record.
        EXPECT_EQ(TestJvm::TakeCalls(), c.javaCall);
        // The harness may already have answered by now, but the answer has to wait for a frame. A
        // callback run inside the call would re-enter code that is still making its request.
        EXPECT_FALSE(received.config || received.device || received.location || received.code ||
                     received.payment)
            << "answered inside the call";
        app.StepFrames(1);
        if (c.check) c.check(received, log);
        // Rows without a callback leave the default id, which belongs to no running thread and
        // would fail the comparison.
        if (received.thread != std::thread::id{}) {
            EXPECT_EQ(received.thread, std::this_thread::get_id());
        }
        // Drops callbacks that refer to this round's Received before it goes out of scope, and
        // leaves the next row with empty slots.
        Bridge::ResetSlots();
    }
}

// The answer is sent from a second Java thread, yet the callback must run on the test's own
// thread. The table test shows that the same request brings 4821, so finding 7730 at the end
// proves that the answer sent here was delivered.
TEST_F(AndroidHostTest, AnswerFromAnotherJavaThreadWaitsForTheNextFrame) {
    std::optional<std::string> code;
    std::thread::id thread;
    Bridge::ListenForOTP([&](const std::string& c) {
        code = c;
        thread = std::this_thread::get_id();
    });
    TestJvm::TakeCalls();
    TestJvm::Answer(BridgeName, "OTPReceived", "7730", /*ownThread=*/true);
    // Answer joins its Java thread before it returns, so the send is certainly complete here. The
    // empty value therefore means that the message is waiting, not that the thread is slow.
    EXPECT_FALSE(code);
    app.StepFrames(1);
    EXPECT_EQ(code, "7730");
    EXPECT_EQ(thread, std::this_thread::get_id());
}

// A message that must not get through: where it is addressed, what it carries, and the level and
// part of the text of the log line expected. A null pointer stands for a null Java string in the
// first three fields.
struct DroppedCase {
    const char* objectName;
    const char* method;
    const char* argument;
    Engine::LogLevel level;
    const char* logged;
};

// An unknown receiver or a null name is expected as a warning, and an argument that cannot be read
// as an error. A null argument is expected to give the same error as broken JSON.
TEST_F(AndroidHostTest, UnknownObjectsBadJsonAndNullsAreLoggedAndDropped) {
    const DroppedCase cases[] = {
        {"NoSuchObject", "OTPReceived", "1234", Engine::LogLevel::Warning, "has no receiver"},
        {BridgeName, "NoSuchMessage", "{}", Engine::LogLevel::Warning, "has no receiver"},
        {BridgeName, "WebViewAddMoneyResponse", "{not json", Engine::LogLevel::Error,
         "WebViewAddMoneyResponse could not be read"},
        {BridgeName, "WebViewAddMoneyResponse", nullptr, Engine::LogLevel::Error,
         "WebViewAddMoneyResponse could not be read"},
        {nullptr, "WebViewAddMoneyResponse", "{}", Engine::LogLevel::Warning,
         "without an object or method name"},
        {BridgeName, nullptr, "{}", Engine::LogLevel::Warning, "without an object or method name"},
    };
    // The payment slot keeps its callback, so every answer that got through would reach it.
    int answers = 0;
    Bridge::LaunchCashfreeWeb("https://pay.example/1", [&](auto) { ++answers; });
    app.StepFrames(1);
    // The harness answers the launch itself, which brings the count to one. From here on, a higher
    // count would mean that a bad message had reached the callback.
    ASSERT_EQ(answers, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.objectName ? c.objectName : "null") + "." +
                     (c.method ? c.method : "null"));
        // Without clearing, a line logged for an earlier row could satisfy this one, since several
        // rows expect the same text.
        log.Clear();
        TestJvm::Answer(c.objectName, c.method, c.argument);
        app.StepFrames(1);
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << log.Dump();
        // 1234 is the argument of the first row. The log may name the object and the method, but
        // not the content of the message.
        EXPECT_FALSE(log.Contains("1234"));
    }
    EXPECT_EQ(answers, 1);
    // A valid answer after the bad ones shows that they neither used up nor removed the payment
    // callback. The count goes from one to two.
    TestJvm::Answer(BridgeName, "WebViewAddMoneyResponse", R"({"txStatus":"SUCCESS"})");
    app.StepFrames(1);
    EXPECT_EQ(answers, 2) << "the bridge still takes answers after the bad ones";
}

// Covers a Java method that throws, a name that does not exist, and names that exist with other
// parameters. Java methods are looked up by name and signature together, so the last kind fails
// just like an unknown name.
TEST_F(AndroidHostTest, FailingHostCallsAreLoggedByNameAndTheChannelCarriesOn) {
    struct Failure {
        const char* method;
        // The types of these values form the signature looked up. One string gives
        // (Ljava/lang/String;)V, so GetBaseConfig, which takes nothing, is not found when it is
        // given one.
        Native::HostArguments args;
        Engine::LogLevel level;
        const char* logged;
    };
    const Failure failures[] = {
        {"Explode", {}, Engine::LogLevel::Error, "Host call Explode failed: java.lang.IllegalStateException"},
        {"NoSuchHostMethod", {}, Engine::LogLevel::Warning, "Host has no method NoSuchHostMethod()V"},
        {"GetBaseConfig",
         {std::string("secret-token")},
         Engine::LogLevel::Warning,
         "Host has no method GetBaseConfig(Ljava/lang/String;)V"},
        {"InstallApk",
         {std::string("/apk.apk")},
         Engine::LogLevel::Warning,
         "Host has no method InstallApk(Ljava/lang/String;)V"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.method);
        log.Clear();
        // Goes to the host directly, because the bridge's own methods do not send such names or
        // argument lists.
        host->Call(f.method, f.args);
        EXPECT_TRUE(log.Contains(f.level, f.logged)) << log.Dump();
        // The text was passed as an argument to GetBaseConfig. A failure may be described by
        // parameter types, but the values themselves must stay out of the log.
        EXPECT_FALSE(log.Contains("secret-token"));
    }
    TestJvm::TakeCalls();
    // A Java exception left pending would spoil the JNI calls that follow it on the same thread.
    // An ordinary call that still arrives shows that the failures above were cleared.
    Bridge::GetUserMediaPermission();
    EXPECT_EQ(TestJvm::TakeCalls(), "GetUserMediaPermission()");
}

// A thread unknown to the JVM has to be attached before it can call Java, and detached before it
// exits. The number of live Java threads before and after shows whether both happened.
TEST_F(AndroidHostTest, ANativeThreadIsAttachedForItsCallAndDetachedWhenItEnds) {
    int before = TestJvm::LiveThreads();
    // The join matters for the count below as well as for the call, because work tied to the
    // thread's exit is finished by the time it returns.
    std::thread([] { Native::HostChannel::Current()->Call("OpenAppSettings", {}); }).join();
    // The record carries the name of the Java thread that ran the method: ludo-native here, where
    // the same call from the test's thread gives main.
    EXPECT_EQ(TestJvm::TakeCalls(), "OpenAppSettings(ludo-native)");
    EXPECT_EQ(TestJvm::LiveThreads(), before);
}

TEST_F(AndroidHostTest, VibratorIsTheActivitysSystemServiceLookedUpOnce) {
    // Haptics are switched on in the session first, because the vibrations below are expected to
    // reach Java.
    Networking::Session::SessionManager::GetInstance().SetIsHapticOn(true);
    auto* haptics = Native::AndroidHapticFeedback::Instance();
    ASSERT_NE(haptics, nullptr);
    haptics->Vibrate(20);
    haptics->Vibrate(100);
    haptics->CancelVibration();
    // Equal references alone could come from two look-ups. Together with the record below, which
    // holds a single getSystemService line for five uses, they show that the first result is kept.
    EXPECT_EQ(host->GetSystemService("vibrator"), host->GetSystemService("vibrator"));
    EXPECT_EQ(TestJvm::TakeCalls(), "getSystemService(\"vibrator\")\nvibrate(20)\nvibrate(100)\ncancel()");

    // An unknown service gives null to the caller, and the question still reaches the activity, as
    // the next record shows.
    EXPECT_EQ(host->GetSystemService("no_such_service"), nullptr);
    host->OpenURL("mailto:support@example.com");
    EXPECT_EQ(TestJvm::TakeCalls(),
              "getSystemService(\"no_such_service\")\nOpenURL(\"mailto:support@example.com\")");
    EXPECT_EQ(host->CreateWebView(), nullptr);
}

// The phone's activity (compiled against the stubs) declares every method the bridge calls, with
// the parameter types the channel passes, so no call fails on the phone with NoSuchMethodError.
TEST(LudoActivityTest, DeclaresEveryHostMethodWithTheSignatureTheChannelCalls) {
    Testing::TestApp app;
    Testing::FakeHostChannel recorder;
    Bridge::ResetSlots();
    // The callbacks are null because nothing here answers. What matters is the name and the
    // argument types that go out.
    Bridge::GetBaseConfig(nullptr);
    Bridge::GetDeviceDetails(nullptr);
    Bridge::GetUserLocation(nullptr);
    Bridge::ListenForOTP(nullptr);
    Bridge::LaunchCashfreeWeb("https://pay.example/1", nullptr);
    // Sixty-four characters is the length of a SHA-256 digest written in hex.
    Bridge::InstallApk("/apk.apk", std::string(64, 'a'));
    Bridge::OpenSupportTicketChat(0, "42", "token", "");
    Bridge::OpenAppSettings();
    Bridge::GetUserMediaPermission();
    Bridge::LogFirebaseAnalytics("LOGIN_VALIDATED", "Karnataka");
    UI::StatusBarManager::ToggleStatusBar(false);
    UI::BatteryStatus::Observe();
    UI::KeyboardInsets::Observe();
    // The thirteen requests above must give one call each. A request that sent nothing would
    // otherwise slip past, because the loop below looks up just what was recorded.
    ASSERT_EQ(recorder.calls.size(), 13u);
    recorder.calls.push_back({"OpenURL", {std::string("https://example.com")}});
    // The refer-and-earn page calls these two through the channel directly.
    recorder.calls.push_back({"CopyToClipboard", {std::string("ABC123")}});
    recorder.calls.push_back({"ShareText",
                              {std::string("Join me"), std::string("Use this code : ABC123\n"),
                               std::string("https://x.example")}});
    Bridge::ResetSlots();

    JNIEnv* env = TestJvm::Env();
    jclass activity = env->FindClass("com/kelmir/ludo/LudoActivity");
    ASSERT_NE(activity, nullptr);
    for (const auto& call : recorder.calls) {
        // Built by the channel's own signature code from the recorded values. A payment view
        // launched with one string, for instance, is looked up as (Ljava/lang/String;)V.
        std::string signature = JniCall::Signature(call.args);
        EXPECT_NE(env->GetMethodID(activity, call.method.c_str(), signature.c_str()), nullptr)
            << call.method << signature;
        // A failed look-up leaves NoSuchMethodError pending, and it has to be cleared before the
        // next look-up. On success there is nothing to clear.
        env->ExceptionClear();
    }
    env->DeleteLocalRef(activity);
}

// The Java side speaks the one list of host method names: the activity's host methods are exactly
// the calls, and HostMessages' answer names exactly the answers the bridge takes.
TEST(LudoActivityTest, TheActivityAndItsAnswersNameTheSharedHostMethods) {
    JNIEnv* env = TestJvm::Env();
    auto names = [](const auto& list) {
        std::set<std::string> out;
        for (std::string_view name : list) out.emplace(name);
        return out;
    };

    jclass activity = env->FindClass("com/kelmir/ludo/LudoActivity");
    jclass classType = env->FindClass("java/lang/Class");
    jclass methodType = env->FindClass("java/lang/reflect/Method");
    ASSERT_TRUE(activity && classType && methodType);
    // getDeclaredMethods gives the methods of the class itself at any access level and leaves out
    // inherited ones. That is why the public bit and the capital letter have to be tested below.
    jmethodID declaredMethods =
        env->GetMethodID(classType, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;");
    jmethodID getName = env->GetMethodID(methodType, "getName", "()Ljava/lang/String;");
    jmethodID getModifiers = env->GetMethodID(methodType, "getModifiers", "()I");
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(activity, declaredMethods));
    ASSERT_NE(methods, nullptr);
    std::set<std::string> declared;
    constexpr jint Public = 1;  // java.lang.reflect.Modifier.PUBLIC
    for (jsize i = 0; i < env->GetArrayLength(methods); ++i) {
        jobject method = env->GetObjectArrayElement(methods, i);
        auto nameText = static_cast<jstring>(env->CallObjectMethod(method, getName));
        std::string name = Android::JniText::FromJava(env, nameText);
        // Host methods are public and named as the client calls them, capitalised; the activity's
        // own callbacks (onRequestPermissionsResult) are not.
        if ((env->CallIntMethod(method, getModifiers) & Public) && !name.empty() &&
            std::isupper(static_cast<unsigned char>(name[0])))
            declared.insert(name);
        // This thread does not return to Java between rounds, so local references would pile up
        // until deleted by hand. The name was already copied into a std::string.
        env->DeleteLocalRef(nameText);
        env->DeleteLocalRef(method);
    }
    EXPECT_EQ(declared, names(Native::HostMethods::Calls));

    jclass messages = env->FindClass("com/kelmir/ludo/HostMessages");
    ASSERT_NE(messages, nullptr);
    jfieldID field = env->GetStaticFieldID(messages, "ANSWERS", "[Ljava/lang/String;");
    ASSERT_NE(field, nullptr);
    auto array = static_cast<jobjectArray>(env->GetStaticObjectField(messages, field));
    std::set<std::string> answers;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        answers.insert(Android::JniText::FromJava(env, text));
        env->DeleteLocalRef(text);
    }
    // The set has swallowed repeated names, so a duplicate shows only as an array longer than the
    // set.
    EXPECT_EQ(static_cast<std::size_t>(env->GetArrayLength(array)), answers.size())
        << "an answer listed twice";
    EXPECT_EQ(answers, names(Native::HostMethods::Answers));
    for (jobject ref :
         {static_cast<jobject>(array), static_cast<jobject>(methods), static_cast<jobject>(messages),
          static_cast<jobject>(methodType), static_cast<jobject>(classType), static_cast<jobject>(activity)})
        env->DeleteLocalRef(ref);
}

// The phone's own activity hides and shows the status bar with the window's full-screen flag, on
// its UI thread.
TEST_F(AndroidHostTest, TheActivityTogglesTheStatusBarThroughTheWindowFlag) {
    jobject activity = TestJvm::NewObject("com/kelmir/ludo/harness/HarnessPhoneActivity");
    ASSERT_NE(activity, nullptr);
    AndroidHost phone(TestJvm::Vm(), activity);
    TestJvm::Env()->DeleteLocalRef(activity);
    Native::HostChannel::SetCurrent(&phone);
    TestJvm::TakeCalls();
    UI::StatusBarManager::ToggleStatusBar(false);
    EXPECT_EQ(TestJvm::TakeCalls(), "runOnUiThread\naddFlags(1024)");
    UI::StatusBarManager::ToggleStatusBar(true);
    EXPECT_EQ(TestJvm::TakeCalls(), "runOnUiThread\nclearFlags(1024)");
    // The local host is destroyed at the end of this test, so the current channel must point back
    // to the fixture's host before then.
    Native::HostChannel::SetCurrent(host.get());
    // A Java method that throws is logged as an error with its name, so the absence of such a line
    // shows that both calls ran through.
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "ToggleStatusBar")) << log.Dump();
}

// The phone's own activity reports the battery from the sticky broadcast at once and from its
// receiver on each change; a broadcast without a usable level changes nothing.
TEST_F(AndroidHostTest, TheActivityReportsTheBatteryFromItsBroadcasts) {
    JNIEnv* env = TestJvm::Env();
    jobject activity = TestJvm::NewObject("com/kelmir/ludo/harness/HarnessPhoneActivity");
    ASSERT_NE(activity, nullptr);
    AndroidHost phone(TestJvm::Vm(), activity);
    env->DeleteLocalRef(activity);
    Native::HostChannel::SetCurrent(&phone);
    TestJvm::TakeCalls();
    jclass harness = env->FindClass("com/kelmir/ludo/harness/HarnessPhoneActivity");
    ASSERT_NE(harness, nullptr);
    jmethodID deliver = env->GetStaticMethodID(harness, "deliverBattery", "(III)V");
    ASSERT_NE(deliver, nullptr);
    constexpr jint Charging = 2, Discharging = 3, Full = 5;

    UI::BatteryStatus::Observe();
    // Registering for this broadcast also returns the last one sent, so a single call gives both
    // the first reading and the later changes.
    EXPECT_EQ(TestJvm::TakeCalls(), "registerReceiver(receiver, android.intent.action.BATTERY_CHANGED)");
    EXPECT_FALSE(UI::BatteryStatus::Latest());  // answers arrive between frames
    app.StepFrames(1);
    ASSERT_TRUE(UI::BatteryStatus::Latest());
    EXPECT_FLOAT_EQ(UI::BatteryStatus::Latest()->level, 0.57f);
    EXPECT_TRUE(UI::BatteryStatus::Latest()->charging);

    struct Change {
        jint level, scale, status;
        // The state expected after the row. Rows that are dropped repeat the values of the row
        // before them.
        float shown;
        bool charging;
    };
    // The level is divided by the scale, so 20 of 100 shows 0.2 and 255 of 255 shows 1.0. The two
    // dropped rows report charging while the shown state stays false, which proves that the status
    // is ignored along with the level. A full battery counts as charging.
    const Change changes[] = {
        {20, 100, Discharging, 0.2f, false},
        {-1, 100, Charging, 0.2f, false},  // no level: dropped
        {30, 0, Charging, 0.2f, false},    // no scale: dropped
        {255, 255, Full, 1.0f, true},
    };
    for (const auto& c : changes) {
        env->CallStaticVoidMethod(harness, deliver, c.level, c.scale, c.status);
        ASSERT_FALSE(env->ExceptionCheck());
        app.StepFrames(1);
        EXPECT_FLOAT_EQ(UI::BatteryStatus::Latest()->level, c.shown) << c.level << "/" << c.scale;
        EXPECT_EQ(UI::BatteryStatus::Latest()->charging, c.charging) << c.level << "/" << c.scale;
    }
    // Asked again, the activity reads the sticky broadcast without a second receiver.
    phone.Call(UI::BatteryStatus::HostMethod, {});
    // Registering a null receiver just returns the last broadcast. A second real receiver would
    // deliver later changes twice.
    EXPECT_EQ(TestJvm::TakeCalls(), "registerReceiver(null, android.intent.action.BATTERY_CHANGED)");
    env->DeleteLocalRef(harness);
    Native::HostChannel::SetCurrent(host.get());
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "ObserveBattery")) << log.Dump();
}

// The phone's own activity measures the keyboard from the window's insets on its UI thread and
// reports a height only when it changes.
TEST_F(AndroidHostTest, TheActivityReportsTheKeyboardHeightFromTheWindowInsets) {
    JNIEnv* env = TestJvm::Env();
    jobject activity = TestJvm::NewObject("com/kelmir/ludo/harness/HarnessPhoneActivity");
    ASSERT_NE(activity, nullptr);
    AndroidHost phone(TestJvm::Vm(), activity);
    env->DeleteLocalRef(activity);
    Native::HostChannel::SetCurrent(&phone);
    TestJvm::TakeCalls();
    jclass harness = env->FindClass("com/kelmir/ludo/harness/HarnessPhoneActivity");
    ASSERT_NE(harness, nullptr);
    jmethodID apply = env->GetStaticMethodID(harness, "applyInsets", "(II)V");
    ASSERT_NE(apply, nullptr);

    int messages = 0;
    // Sits in front of the keyboard's receiver and counts its messages. The comparison adds one
    // for the keyboard's answer and nothing for other methods.
    struct Counter : Native::IHostMessageReceiver {
        int* count;
        explicit Counter(int* count) : count(count) {}
        bool OnHostMessage(std::string_view method, const std::string&) override {
            *count += method == UI::KeyboardInsets::AnswerMethod;
            return false;  // passed on to the keyboard's receiver
        }
    } counter(&messages);
    // Registered under the name the keyboard's receiver uses, and before observing starts, so the
    // first report is counted too.
    Native::HostMessages::Register(UI::KeyboardInsets::ReceiverName, &counter);
    UI::KeyboardInsets::Observe();
    EXPECT_EQ(TestJvm::TakeCalls(), "runOnUiThread\nsetOnApplyWindowInsetsListener");
    struct Pass {
        jint ime, navigation;
        int shown;
    };
    // The navigation bar's 126 is not reported as a keyboard height: with the keyboard closed the
    // height is 0, and with it open 1032. The first 0 is still sent because nothing was reported
    // before it, so the heights sent are 0, 1032 and 0.
    const Pass passes[] = {{0, 126, 0}, {1032, 126, 1032}, {1032, 126, 1032}, {0, 126, 0}};
    for (const auto& p : passes) {
        env->CallStaticVoidMethod(harness, apply, p.ime, p.navigation);
        ASSERT_FALSE(env->ExceptionCheck());
        app.StepFrames(1);
        ASSERT_TRUE(UI::KeyboardInsets::Latest());
        EXPECT_EQ(*UI::KeyboardInsets::Latest(), p.shown) << p.ime;
    }
    EXPECT_EQ(messages, 3);  // the repeated pass sent nothing
    // The counter is a local object, so it has to leave the list of receivers before the test
    // ends.
    Native::HostMessages::Unregister(&counter);
    env->DeleteLocalRef(harness);
    Native::HostChannel::SetCurrent(host.get());
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "ObserveKeyboardHeight")) << log.Dump();
}

// The phone's own activity in place of the harness: its configuration answer, written by its own
// JSON writer, crosses the channel and reads as the bridge's record.
TEST_F(AndroidHostTest, TheActivitysConfigurationAnswerReadsAsTheBridgesRecord) {
    jobject activity = TestJvm::NewObject("com/kelmir/ludo/LudoActivity");
    AndroidHost phone(TestJvm::Vm(), activity);
    TestJvm::Env()->DeleteLocalRef(activity);
    Native::HostChannel::SetCurrent(&phone);
    std::shared_ptr<Native::Models::BaseConfigData> config;
    Bridge::GetBaseConfig([&](auto c) { config = c; });
    app.StepFrames(1);
    // Restored before the ASSERT below, which may leave the test early and destroy the local host.
    Native::HostChannel::SetCurrent(host.get());
    ASSERT_TRUE(config) << log.Dump();
    EXPECT_EQ(config->baseUrl, "https://api.example.invalid/api/v1/");
    EXPECT_EQ(config->environment, "development");
    EXPECT_FALSE(config->IsPlayApp());
}

// The phone's own update path on the JVM: a package reaches the installer only when it is this
// app's, signed by exactly its signers, newer, and matches the digest the service published, and
// every outcome comes back to the bridge with why.
TEST_F(AndroidHostTest, UpdateReachesTheInstallerOnlyAsAGenuineNewerMatchingPackage) {
    jobject activity = TestJvm::NewObject("com/kelmir/ludo/harness/UpdaterHarnessActivity");
    ASSERT_NE(activity, nullptr);
    AndroidHost phone(TestJvm::Vm(), activity);
    TestJvm::Env()->DeleteLocalRef(activity);
    Native::HostChannel::SetCurrent(&phone);
    Testing::TempDir dir;
    const std::string path = (dir.Path() / "apk.apk").string();
    const std::string genuine = "package=com.kelmir.ludo\nsigner=ours\nversion=6\n";
    const std::string notVerified = "The downloaded update could not be verified, so it was not installed.";
    const std::string notGenuine =
        "This update is not a genuine update of this app, so it was not installed.";
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file at the path
        std::string digest;               // "=": the file's own
        // The status and message the bridge must receive, and the installer's record. The genuine
        // text is 46 bytes long, so its record is "commit 46 bytes". A wrong digest leaves
        // "abandon", while the other refusals leave no installer record at all.
        std::string status, message, installer;
    };
    const Case cases[] = {
        {"genuine", genuine, "=", "INSTALLING", "Installing the update...",
         "commit " + std::to_string(genuine.size()) + " bytes"},
        {"digest in capitals", genuine, "UPPER", "INSTALLING", "Installing the update...",
         "commit " + std::to_string(genuine.size()) + " bytes"},
        {"another digest", genuine, std::string(64, '0'), "REFUSED", notVerified, "abandon"},
        {"no digest", genuine, "", "REFUSED",
         "This update cannot be verified just now. Please try again later.", ""},
        {"another signer", "package=com.kelmir.ludo\nsigner=theirs\nversion=6\n", "=", "REFUSED", notGenuine,
         ""},
        {"an extra signer", "package=com.kelmir.ludo\nsigner=ours,theirs\nversion=6\n", "=", "REFUSED",
         notGenuine, ""},
        {"unsigned", "package=com.kelmir.ludo\nsigner=\nversion=6\n", "=", "REFUSED", notGenuine, ""},
        {"another app", "package=com.evil.ludo\nsigner=ours\nversion=6\n", "=", "REFUSED", notGenuine, ""},
        {"not newer", "package=com.kelmir.ludo\nsigner=ours\nversion=5\n", "=", "REFUSED", notGenuine, ""},
        {"not an app", std::string("just bytes"), "=", "REFUSED", notGenuine, ""},
        {"no file", std::nullopt, std::string(64, 'a'), "REFUSED",
         "The downloaded update is missing. Please download it again.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the row before. Otherwise the row without a file would find an older
        // package at the path.
        std::filesystem::remove(path);
        if (c.file) std::ofstream(path, std::ios::binary) << *c.file;
        std::string digest = c.digest;
        // The two markers are replaced by the digest of the row's own content, and other values
        // pass through unchanged. The row without a file carries a literal digest, so its empty
        // optional is not read here.
        if (digest == "=" || digest == "UPPER") {
            digest = Digest::Sha256Hex(*c.file);
            if (c.digest == "UPPER")
                for (auto& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        std::vector<Native::InstallApkResponse> answers;
        Bridge::InstallApk(path, digest, [&](const Native::InstallApkResponse& r) { answers.push_back(r); });
        // The check runs on a Java thread of its own; its answer arrives on a later frame.
        for (int i = 0; i < 500 && answers.empty(); ++i) {
            app.StepFrames(1);
            // Sleeps just while there is no answer, which gives the Java thread time to work. Five
            // hundred rounds of 5 ms give up after about two and a half seconds.
            if (answers.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(answers.size(), 1u) << "every install is answered";
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_EQ(answers[0].message, c.message);
        EXPECT_EQ(TestJvm::TakeCalls(), c.installer);
    }
    Native::HostChannel::SetCurrent(host.get());
}

// The code must be a run of exactly four digits with no letter or digit touching it. In "Code
// 12345 or 123" one run is too long and the other too short, so the result is null, which arrives
// here as nullopt.
TEST(SmsCodesTest, TakesTheFirstFourDigitsThatStandAlone) {
    struct Case {
        const char* message;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        {"<#> Your Kelmir Ludo code is 4821\nFA+9qCX9VSu", "4821"},
        {"4821 is your code. Do not share it.", "4821"},
        {"Call 9876543210 for help. Code: 4821", "4821"},  // a phone number is not a code
        {"Hash FA+9qCX1234, code 4821", "4821"},           // nor digits inside the app hash
        {"Code 12345 or 123", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestJvm::StaticText("com/kelmir/ludo/SmsCodes", "find", c.message), c.code)
            << (c.message ? c.message : "null");
}

}  // namespace
}  // namespace Kelmir::Android
