package com.kelmir.ludo;

/**
 * The host's build settings: what the client asks for with "GetBaseConfig", plus the addresses
 * and digests the host itself needs. The phone build writes this file from its build settings
 * (docs/ANDROID.md); the values here are a development build's.
 */
final class HostSettings {
    /** Base address of the REST service. */
    static final String BASE_URL = "https://api.example.invalid/api/v1/";
    static final boolean LOGS_ENABLED = false;
    static final String ENVIRONMENT = "development";
    /** "ps" on the Play-store build: the store updates the app, and real-money play follows the service. */
    static final String APP_TYPE = "";
    /**
     * Where the payment gateway sends the checkout when it is done (the return address the service
     * gives the gateway). Reaching it ends the in-app checkout.
     */
    static final String CHECKOUT_RETURN_URL = "https://pay.example.invalid/checkout/return";
    /**
     * Lower-case hex SHA-256 of the one update package this build may install, or empty (no pin):
     * a downloaded package is installed when it matches the digest the service published for it,
     * and this pin as well when it is set.
     */
    static final String UPDATE_SHA256 = "";

    private HostSettings() {}
}
