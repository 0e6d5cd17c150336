// DesktopHost: the stand-in for the Android activity on a computer. It answers the client's host
// calls from its configuration and the machine:
//   GetBaseConfig            "SetBaseConfig" with the configured base address, logging, build type
//   GetFCMToken              "DeviceDetailsReceived" with this machine's details and stable id
//   GetUserLocation          "UserLocationReceived" with the configured place, or "UserLocationDenied"
//   StartSMSRetrieverClient  polls the reference service's loopback-only code outbox for the number
//                            being verified and posts "OTPReceived" (development, loopback only)
//   LaunchWebPaymentView     opens the checkout in the browser (headless: writes its address to the
//                            log), asks the service for the order's state at <checkout>/status
//                            until it is final, and posts "WebViewAddMoneyResponse" with it
//   InstallApk               installs the package as this program's update only when its SHA-256
//                            matches the digest the service published (the call's last argument)
//                            and, when one is configured, the build's own; answers
//                            "InstallApkResponse" with what it did or why not
//   OpenSupportTicketChat, OpenAppSettings, GetUserMediaPermission: what the desktop has, or a
//                            clear message
//   LogFirebaseAnalytics     appends the event as one JSON line to the analytics file
//   ObserveBattery           answers "BatteryChanged" ("level,scale,charging") from the machine's
//                            first battery at once and again whenever it changes; nothing without
//                            a battery
//   ObserveKeyboardHeight    nothing to measure: the client keeps its own stand-in for the keyboard
//                            (TouchScreenKeyboard::ReportedHeight); logged
//   ToggleStatusBar          records whether the client wants the system status bar shown (a
//                            computer has none to hide) and logs the change
// The "vibrator" service logs each vibration. Credentials (tokens, codes) are never logged.
// Thread safety: main thread only; its workers post answers through HostMessages.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/host/host_channel.h"
#include "desktop/desktop_host_config.h"

namespace Kelmir::Desktop {

class DesktopHost : public Native::HostChannel {
public:
    explicit DesktopHost(DesktopHostConfig config);
    ~DesktopHost() override;  // stops and joins its workers

    // The scene object answers go to.
    std::string receiverName = "NativePlatformCommunicator";
    // What the client last put on the clipboard ("CopyToClipboard").
    std::string clipboard;
    // Whether the client last asked for the system status bar to show ("ToggleStatusBar").
    bool statusBarShown = true;
    // The mobile number whose code the client waits for (read on the main thread when the code is
    // asked for).
    std::function<std::string()> verifyingNumber;
    // Opens an address outside the program; xdg-open by default (tests replace it).
    std::function<void(const std::string& url)> openExternal;

    void Call(std::string_view method, const Native::HostArguments& args) override;
    Native::HostService* GetSystemService(std::string_view name) override;
    void OpenURL(const std::string& url) override;
    std::unique_ptr<Native::HostWebView> CreateWebView() override;

    const DesktopHostConfig& Config() const { return config; }
    // Vibrations so far (milliseconds each).
    const std::vector<long long>& Vibrations() const;

    // The origin ("http://127.0.0.1:8080") of an http address on this machine; empty otherwise.
    static std::string LoopbackOrigin(const std::string& url);
    // Where the service tells an order's state: the checkout address (without query or fragment)
    // with "/status" appended.
    static std::string CheckoutStatusUrl(const std::string& checkoutUrl);
    // Hex SHA-256 of a file; empty when it cannot be read.
    static std::string FileSha256(const std::filesystem::path& file);
    // The first battery under `dir` as "level,scale,charging" (scale 100; charging also when
    // full on the charger); empty without a readable one.
    static std::string ReadBattery(const std::filesystem::path& dir);

private:
    void Answer(std::string_view method, const std::string& argument);
    void StartOtpPolling();
    void ObserveBattery();
    void LaunchCheckout(const std::string& url);
    void InstallPackage(const std::string& path, const std::string& sha256);
    void AppendAnalytics(const std::string& eventName, const std::string& eventData);
    void StartWorker(std::function<void(const std::atomic<bool>& stop)> work);

    DesktopHostConfig config;
    struct Vibrator;
    std::unique_ptr<Vibrator> vibrator;
    std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> otpGeneration = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> checkoutGeneration = std::make_shared<std::atomic<int>>(0);
    bool observingBattery = false;
    std::vector<std::thread> workers;
};

}  // namespace Kelmir::Desktop
