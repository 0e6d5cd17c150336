package com.kelmir.ludo;

/**
 * The host's answers to the client: each message is addressed by method name to a named scene
 * object and carries one text argument (usually JSON). Implemented in the client's native
 * library, which queues the message for the game's main thread, so it may be called from any
 * thread and returns at once.
 */
public final class HostMessages {
    /** The scene object that carries the client's host bridge. */
    public static final String BRIDGE = "NativePlatformCommunicator";

    /** The answers' method names, as the client's list of host methods (host_methods.h) names them. */
    public static final String SET_BASE_CONFIG = "SetBaseConfig";
    public static final String DEVICE_DETAILS_RECEIVED = "DeviceDetailsReceived";
    public static final String USER_LOCATION_RECEIVED = "UserLocationReceived";
    public static final String USER_LOCATION_DENIED = "UserLocationDenied";
    public static final String OTP_RECEIVED = "OTPReceived";
    public static final String WEB_VIEW_ADD_MONEY_RESPONSE = "WebViewAddMoneyResponse";
    public static final String INSTALL_APK_RESPONSE = "InstallApkResponse";
    public static final String BATTERY_CHANGED = "BatteryChanged";
    public static final String KEYBOARD_HEIGHT_CHANGED = "KeyboardHeightChanged";

    /** Every answer name above, for the check against the client's list. */
    static final String[] ANSWERS = {
        SET_BASE_CONFIG, DEVICE_DETAILS_RECEIVED, USER_LOCATION_RECEIVED, USER_LOCATION_DENIED, OTP_RECEIVED,
        WEB_VIEW_ADD_MONEY_RESPONSE, INSTALL_APK_RESPONSE, BATTERY_CHANGED, KEYBOARD_HEIGHT_CHANGED,
    };

    private HostMessages() {}

    public static native void send(String objectName, String method, String argument);

    /** Sends to the client's host bridge. */
    public static void toBridge(String method, String argument) {
        send(BRIDGE, method, argument);
    }
}
