package com.kelmir.ludo;

import android.util.Log;
import java.util.function.Consumer;

/** The host's services before any vendor SDK is wired in: no push token, no SMS, analytics to the log. */
final class NoHostSdks implements HostSdks {
    private static final String TAG = "LudoHost";

    @Override
    public void fetchPushToken(Consumer<String> onToken) {
        onToken.accept("");
    }

    @Override
    public void listenForSms(Consumer<String> onMessage) {
        Log.w(TAG, "StartSMSRetrieverClient: no SMS retriever in this build; the code is typed by hand");
    }

    @Override
    public void logEvent(String userId, String sessionId, String eventName, String eventData) {
        Log.i(TAG, "analytics event " + eventName);
    }

    @Override
    public void openSupportChat(int ticketId, String userId, String token, String message) {
        Log.w(TAG, "OpenSupportTicketChat: no support chat in this build");
    }
}
