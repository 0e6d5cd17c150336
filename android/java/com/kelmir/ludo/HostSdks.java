package com.kelmir.ludo;

import java.util.function.Consumer;

/**
 * The third-party services behind some host methods: push messaging (the device's push token),
 * SMS code retrieval, analytics and the native support-ticket chat. The activity reaches them
 * only through this interface, so the phone build wires in the vendors' SDKs (docs/ANDROID.md)
 * and nothing else changes. Callbacks may come on any thread.
 */
interface HostSdks {
    /** Hands the push token to {@code onToken}, or empty text when there is none. */
    void fetchPushToken(Consumer<String> onToken);

    /** Starts listening for the login code's SMS; hands each message's full text to {@code onMessage}. */
    void listenForSms(Consumer<String> onMessage);

    /** Records an analytics event; the ids are null when the client sends none. */
    void logEvent(String userId, String sessionId, String eventName, String eventData);

    /** Opens the support-ticket chat; {@code token} is the session's credential and must not be logged. */
    void openSupportChat(int ticketId, String userId, String token, String message);
}
