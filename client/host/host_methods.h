// HostMethods: every name that crosses the host channel, in one list for all its ends: the client's
// bridge, the desktop host, the Android host's JNI side and the Java activity. Calls go from the
// client to the host's activity (a Java method of that name on the phone); answers come back
// addressed to the bridge ("NativePlatformCommunicator"). The JVM test holds the Java side to this
// list: the activity's host methods are the calls, HostMessages' answer names are the answers.
#pragma once

#include <string_view>

namespace Kelmir::Native {

struct HostMethods {
    // Calls: client to host.
    static constexpr std::string_view GetBaseConfig = "GetBaseConfig";
    static constexpr std::string_view GetFCMToken = "GetFCMToken";
    static constexpr std::string_view GetUserLocation = "GetUserLocation";
    static constexpr std::string_view StartSMSRetrieverClient = "StartSMSRetrieverClient";
    static constexpr std::string_view LaunchWebPaymentView = "LaunchWebPaymentView";
    static constexpr std::string_view InstallApk = "InstallApk";
    static constexpr std::string_view OpenSupportTicketChat = "OpenSupportTicketChat";
    static constexpr std::string_view OpenAppSettings = "OpenAppSettings";
    static constexpr std::string_view GetUserMediaPermission = "GetUserMediaPermission";
    static constexpr std::string_view LogFirebaseAnalytics = "LogFirebaseAnalytics";
    static constexpr std::string_view ToggleStatusBar = "ToggleStatusBar";
    static constexpr std::string_view CopyToClipboard = "CopyToClipboard";
    static constexpr std::string_view ShareText = "ShareText";
    static constexpr std::string_view OpenURL = "OpenURL";
    static constexpr std::string_view ObserveBattery = "ObserveBattery";
    static constexpr std::string_view ObserveKeyboardHeight = "ObserveKeyboardHeight";

    // Answers: host to the client's bridge.
    static constexpr std::string_view SetBaseConfig = "SetBaseConfig";
    static constexpr std::string_view DeviceDetailsReceived = "DeviceDetailsReceived";
    static constexpr std::string_view UserLocationReceived = "UserLocationReceived";
    static constexpr std::string_view UserLocationDenied = "UserLocationDenied";
    static constexpr std::string_view OTPReceived = "OTPReceived";
    static constexpr std::string_view WebViewAddMoneyResponse = "WebViewAddMoneyResponse";
    static constexpr std::string_view InstallApkResponse = "InstallApkResponse";
    static constexpr std::string_view BatteryChanged = "BatteryChanged";
    static constexpr std::string_view KeyboardHeightChanged = "KeyboardHeightChanged";

    static constexpr std::string_view Calls[] = {GetBaseConfig,
                                                 GetFCMToken,
                                                 GetUserLocation,
                                                 StartSMSRetrieverClient,
                                                 LaunchWebPaymentView,
                                                 InstallApk,
                                                 OpenSupportTicketChat,
                                                 OpenAppSettings,
                                                 GetUserMediaPermission,
                                                 LogFirebaseAnalytics,
                                                 ToggleStatusBar,
                                                 CopyToClipboard,
                                                 ShareText,
                                                 OpenURL,
                                                 ObserveBattery,
                                                 ObserveKeyboardHeight};
    static constexpr std::string_view Answers[] = {
        SetBaseConfig,      DeviceDetailsReceived, UserLocationReceived,
        UserLocationDenied, OTPReceived,           WebViewAddMoneyResponse,
        InstallApkResponse, BatteryChanged,        KeyboardHeightChanged};
};

}  // namespace Kelmir::Native
