// The host bridge: outgoing calls by method name, incoming answers by message name.
#include "client/host/native_platform_communicator.h"

#include "client/host/host_methods.h"
#include "client/ui_toolkit/battery_status.h"
#include "client/ui_toolkit/keyboard_insets.h"
#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Native {

using Engine::Log;

namespace {

const char* YesNo(bool value) {
    return value ? "True" : "False";
}

// Turns an answer's JSON text into a shared record. When FromJson yields nothing, the reason is
// logged under the name given in `what` and null is returned; the handlers below return on null
// before they touch their callback slot.
template <class Record>
std::shared_ptr<Record> Read(const std::string& text, const char* what) {
    std::string error;
    auto parsed = Record::FromJson(text, &error);
    if (!parsed) {
        Log::Error(std::string(what) + " could not be read: " + error);
        return nullptr;
    }
    return std::make_shared<Record>(std::move(*parsed));
}

}  // namespace

NativePlatformCommunicator* NativePlatformCommunicator::EnsureInstance() {
    return Extensions::EnsureSceneInstance(Instance, ObjectName);
}

// Leaves Instance and AskForLocationPermission as they are, so the bridge object and the popup
// hook set at start-up outlast a reset.
void NativePlatformCommunicator::ResetSlots() {
    deviceDetails.reset();
    DeviceDetailsCallback = nullptr;
    BaseConfigCallback = nullptr;
    UserLocationCallback = nullptr;
    OnOTPReceivedCallback = nullptr;
    OnCashfreeWebAddMoneyCallback = nullptr;
    OnInstallApkCallback = nullptr;
    UI::BatteryStatus::Reset();
    UI::KeyboardInsets::Reset();
}

void NativePlatformCommunicator::Awake() {
    // The result is kept because OnDestroy needs it too: an instance that lost the claim must
    // neither take host messages nor, when destroyed, release the one that holds the slot.
    registered = Extensions::ClaimSceneInstance(Instance, this);
    if (!registered) return;
    if (!gameObject()->Parent()) Engine::DontDestroyOnLoad(gameObject());
    // Registers under the object's actual name rather than ObjectName, so on an object with
    // another name the bridge would not get messages sent to ObjectName.
    HostMessages::Register(gameObject()->name, this);
}

void NativePlatformCommunicator::OnDestroy() {
    if (!registered) return;
    // HostMessages was given a plain pointer to this component, so it has to be withdrawn before
    // the component is gone.
    HostMessages::Unregister(this);
    Extensions::ReleaseSceneInstance(Instance, this);
}

// With no channel set, the caller is not told: a request has already stored its callback by then,
// and that callback stays in its slot until another request or ResetSlots replaces it.
void NativePlatformCommunicator::CallHost(std::string_view method, const HostArguments& args) {
    auto* channel = HostChannel::Current();
    if (!channel) {
        Log::Error("NativePlatformCommunicator : no host for " + std::string(method));
        return;
    }
    channel->Call(method, args);
}

void NativePlatformCommunicator::GetBaseConfig(BaseConfigHandler callback) {
    BaseConfigCallback = std::move(callback);
    CallHost(HostMethods::GetBaseConfig, {});
}

void NativePlatformCommunicator::GetDeviceDetails(DeviceDetailsHandler callback) {
    DeviceDetailsCallback = std::move(callback);
    // The host method is named for the push token, but the answer handled for this request is
    // DeviceDetailsReceived, which carries the whole device record.
    CallHost(HostMethods::GetFCMToken, {});
}

void NativePlatformCommunicator::GetUserLocation(UserLocationHandler callback) {
    UserLocationCallback = std::move(callback);
    Log::Info(std::string("GetUserLocation : ") + YesNo(static_cast<bool>(UserLocationCallback)));
    CallHost(HostMethods::GetUserLocation, {});
}

void NativePlatformCommunicator::ListenForOTP(OTPHandler otpCallback) {
    OnOTPReceivedCallback = std::move(otpCallback);
    Log::Info("ListenForOTP");
    CallHost(HostMethods::StartSMSRetrieverClient, {});
}

void NativePlatformCommunicator::LaunchCashfreeWeb(const std::string& url, WebPaymentHandler callback) {
    OnCashfreeWebAddMoneyCallback = std::move(callback);
    Log::Info("LaunchCashfree : order_id = " + url);
    CallHost(HostMethods::LaunchWebPaymentView, {url});
}

void NativePlatformCommunicator::InstallApk(const std::string& path, const std::string& sha256,
                                            InstallApkHandler callback) {
    // Stored even when null: an install started without a callback clears the one left by an
    // earlier install, and its answers are then only logged.
    OnInstallApkCallback = std::move(callback);
    Log::Info("InstallApk : " + path);
    // Arguments are matched by position, and path and digest are both text, so the compiler would
    // not catch them being swapped.
    CallHost(HostMethods::InstallApk, {HostActivity{}, path, sha256});
}

void NativePlatformCommunicator::OpenSupportTicketChat(int ticketId, const std::string& userId,
                                                       const std::string& token, const std::string& message) {
    Log::Info("OpenSupportTicketChat");
    CallHost(HostMethods::OpenSupportTicketChat, {std::int32_t{ticketId}, userId, token, message});
}

void NativePlatformCommunicator::OpenAppSettings() {
    CallHost(HostMethods::OpenAppSettings, {});
}

void NativePlatformCommunicator::GetUserMediaPermission() {
    CallHost(HostMethods::GetUserMediaPermission, {});
}

// The two leading nulls hold argument positions; dropping them would move the event name and data
// to the front of the list.
void NativePlatformCommunicator::LogFirebaseAnalytics(const std::string& eventName,
                                                      const std::string& eventData) {
    // No user or session identifier goes to analytics.
    CallHost(HostMethods::LogFirebaseAnalytics, {std::monostate{}, std::monostate{}, eventName, eventData});
}

void NativePlatformCommunicator::SetBaseConfig(const std::string& text) {
    Log::Warning("SetBaseConfig from Native : " + text + " : " +
                 YesNo(static_cast<bool>(BaseConfigCallback)));
    auto config = Read<Models::BaseConfigData>(text, "SetBaseConfig");
    if (!config) return;
    // The slot is emptied before the call, so a handler that asks for the configuration again
    // leaves its new callback in place. The explicit null is needed because a moved-from
    // std::function has no specified content.
    auto callback = std::move(BaseConfigCallback);
    BaseConfigCallback = nullptr;
    if (callback) callback(config);
}

void NativePlatformCommunicator::DeviceDetailsReceived(const std::string& text) {
    // The push token is a credential: it is masked in the log.
    Log::Warning("DeviceDetailsReceived data from Native : " + Log::MaskCredentials(text));
    auto details = Read<Models::DeviceDetails>(text, "DeviceDetailsReceived");
    if (!details) return;
    // A device id sent by the host wins; the engine's own identifier only fills an empty one. The
    // platform, by contrast, is overwritten whatever the host sent.
    if (details->udid.empty()) details->udid = Engine::Device::UniqueIdentifier();
    details->platform = "android";
    // Stored before the callback runs, so a handler can already read the static. Both share one
    // record, and a change made through either is seen by the other.
    deviceDetails = details;
    if (DeviceDetailsCallback) {
        auto callback = DeviceDetailsCallback;  // the slot keeps it
        callback(details);
    }
}

void NativePlatformCommunicator::UserLocationReceived(const std::string& text) {
    Log::Warning("UserLocationStateReceived from Native : " + text);
    auto location = Read<Models::UserLocationData>(text, "UserLocationReceived");
    if (!location) return;
    // Taken out first, as in SetBaseConfig, so a handler may request the location again without
    // its new callback being wiped.
    auto callback = std::move(UserLocationCallback);
    UserLocationCallback = nullptr;
    if (callback) callback(location);
}

void NativePlatformCommunicator::UserLocationDenied(const std::string&) {
    // The location callback stays waiting: granting the permission later still answers it.
    if (!AskForLocationPermission) {
        Log::Error("UserLocationDenied : no popup template to ask for the permission");
        return;
    }
    AskForLocationPermission();
}

void NativePlatformCommunicator::OTPReceived(const std::string& code) {
    // The code itself is never logged.
    if (OnOTPReceivedCallback) {
        // Runs a copy because the handler may start a new request, and replacing the slot's
        // function while it is running would destroy it under its own call.
        auto callback = OnOTPReceivedCallback;
        callback(code);
    }
}

void NativePlatformCommunicator::WebViewAddMoneyResponse(const std::string& text) {
    Log::Info("cashfree WebViewAddMoneyResponse : response = " + text);
    auto response = Read<CFWebPaymentResponse>(text, "WebViewAddMoneyResponse");
    if (!response) return;
    if (OnCashfreeWebAddMoneyCallback) {
        auto callback = OnCashfreeWebAddMoneyCallback;
        callback(*response);
    }
}

void NativePlatformCommunicator::InstallApkResponse(const std::string& text) {
    Log::Info("InstallApkResponse : " + text);
    // The Native:: prefix is required: inside this class the bare name means the member function,
    // not the record type.
    auto response = Read<Native::InstallApkResponse>(text, "InstallApkResponse");
    if (!response) return;
    if (OnInstallApkCallback) {
        auto callback = OnInstallApkCallback;
        callback(*response);
    }
}

// True means the name was recognised, not that the text could be read: an unreadable
// "SetBaseConfig" still returns true, which ends delivery. "OTPReceived" with "1234" matches the
// fifth entry, calls OTPReceived("1234") and returns true, while "BatteryChanged" matches none and
// returns false, letting HostMessages try the next receiver under the same name.
bool NativePlatformCommunicator::OnHostMessage(std::string_view method, const std::string& argument) {
    using Handler = void (NativePlatformCommunicator::*)(const std::string&);
    // A new answer needs an entry here as well as its name in HostMethods; without one the bridge
    // declines the message.
    static const std::pair<std::string_view, Handler> handlers[] = {
        {HostMethods::SetBaseConfig, &NativePlatformCommunicator::SetBaseConfig},
        {HostMethods::DeviceDetailsReceived, &NativePlatformCommunicator::DeviceDetailsReceived},
        {HostMethods::UserLocationReceived, &NativePlatformCommunicator::UserLocationReceived},
        {HostMethods::UserLocationDenied, &NativePlatformCommunicator::UserLocationDenied},
        {HostMethods::OTPReceived, &NativePlatformCommunicator::OTPReceived},
        {HostMethods::WebViewAddMoneyResponse, &NativePlatformCommunicator::WebViewAddMoneyResponse},
        {HostMethods::InstallApkResponse, &NativePlatformCommunicator::InstallApkResponse},
    };
    for (const auto& [name, handler] : handlers) {
        if (name == method) {
            (this->*handler)(argument);
            return true;
        }
    }
    return false;
}

}  // namespace Kelmir::Native
