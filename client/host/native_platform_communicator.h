// NativePlatformCommunicator: the client's only way to the host program. Calls go out by host
// method name through the HostChannel; answers come back as host messages addressed to this
// component's scene object (named ObjectName, a name shared with the host).
// Each request that expects an answer keeps its callback in a static slot of its own; a new
// request of the same kind replaces it. The configuration and location slots are emptied after
// their answer; the device, code and payment slots keep their callback, so a repeated answer
// reaches it again. Answers that cannot be read are logged and leave the slot as it was.
// Ownership: one instance on a root object that survives scene loads; a later one destroys its
// object. Thread safety: main thread only; answers arrive between frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/backend/data_models/base_config_data.h"
#include "client/backend/data_models/device_details.h"
#include "client/backend/data_models/user_location_data.h"
#include "client/host/cf_web_payment_response.h"
#include "client/host/host_channel.h"
#include "client/host/install_apk_response.h"
#include "engine/core/component.h"

namespace Kelmir::Native {

namespace Models = Networking::DataModels;

class NativePlatformCommunicator : public Engine::Component, public IHostMessageReceiver {
    ENGINE_REFS(NativePlatformCommunicator)

public:
    // The scene object the host addresses its messages to.
    static constexpr const char* ObjectName = "NativePlatformCommunicator";

    using DeviceDetailsHandler = std::function<void(std::shared_ptr<Models::DeviceDetails>)>;
    using BaseConfigHandler = std::function<void(std::shared_ptr<Models::BaseConfigData>)>;
    using UserLocationHandler = std::function<void(std::shared_ptr<Models::UserLocationData>)>;
    using OTPHandler = std::function<void(const std::string&)>;
    using WebPaymentHandler = std::function<void(const CFWebPaymentResponse&)>;
    using InstallApkHandler = std::function<void(const Native::InstallApkResponse&)>;

    inline static NativePlatformCommunicator* Instance = nullptr;
    // The last device details received from the host, or null.
    inline static std::shared_ptr<Models::DeviceDetails> deviceDetails;

    inline static DeviceDetailsHandler DeviceDetailsCallback;
    inline static BaseConfigHandler BaseConfigCallback;
    inline static UserLocationHandler UserLocationCallback;
    inline static OTPHandler OnOTPReceivedCallback;
    inline static WebPaymentHandler OnCashfreeWebAddMoneyCallback;
    // Keeps its callback: an install answers more than once (installing, then installed or not).
    inline static InstallApkHandler OnInstallApkCallback;
    // Asks the user to grant the location permission once the host reports it refused. The app
    // shell owns the popups and sets it at start-up; unset, the refusal is only logged.
    inline static std::function<void()> AskForLocationPermission;

    // Creates the bridge's surviving object unless one is registered; returns the instance.
    static NativePlatformCommunicator* EnsureInstance();
    // Empties every slot and forgets the device details and the battery and
    // keyboard readings (a fresh run, tests).
    static void ResetSlots();

    static void GetBaseConfig(BaseConfigHandler callback);
    static void GetDeviceDetails(DeviceDetailsHandler callback);
    static void GetUserLocation(UserLocationHandler callback);
    static void ListenForOTP(OTPHandler otpCallback);
    static void LaunchCashfreeWeb(const std::string& url, WebPaymentHandler callback);
    // The host checks the package against `sha256`, the digest the service published for it,
    // and answers "InstallApkResponse".
    static void InstallApk(const std::string& path, const std::string& sha256,
                           InstallApkHandler callback = nullptr);
    static void OpenSupportTicketChat(int ticketId, const std::string& userId, const std::string& token,
                                      const std::string& message);
    static void OpenAppSettings();
    static void GetUserMediaPermission();
    static void LogFirebaseAnalytics(const std::string& eventName, const std::string& eventData);

    // Host messages (also reachable through OnHostMessage by these names).
    void SetBaseConfig(const std::string& text);
    void DeviceDetailsReceived(const std::string& text);
    void UserLocationReceived(const std::string& text);
    void UserLocationDenied(const std::string& text);
    void OTPReceived(const std::string& code);
    void WebViewAddMoneyResponse(const std::string& text);
    void InstallApkResponse(const std::string& text);

    bool OnHostMessage(std::string_view method, const std::string& argument) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void CallHost(std::string_view method, const HostArguments& args);
    bool registered = false;
};

}  // namespace Kelmir::Native
