package com.kelmir.ludo.harness;

import android.app.Activity;
import com.kelmir.ludo.HostMessages;
import java.util.ArrayList;
import java.util.List;

/**
 * Plays the host activity for the JNI channel's tests: every host method records how it was
 * called, and the ones that expect an answer send it back through HostMessages at once (the
 * client must still deliver it only on a later frame).
 */
public class HarnessActivity extends Activity {
    private static final List<String> calls = new ArrayList<>();
    private final HarnessVibrator vibrator = new HarnessVibrator();
    public boolean hasVibrator = true;

    static synchronized void record(String call) { calls.add(call); }

    /** Every call since the last take, one per line. */
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    /** A string as a Java literal with every non-ASCII unit escaped, so tests see UTF-16 exactly. */
    static String show(Object value) {
        if (value == null) return "null";
        if (value instanceof Integer) return "Integer " + value;
        if (value instanceof Activity) return value == current ? "activity" : "another activity";
        StringBuilder out = new StringBuilder("\"");
        for (char c : value.toString().toCharArray()) {
            if (c >= 0x20 && c < 0x7f) out.append(c);
            else out.append(String.format("\\u%04x", (int) c));
        }
        return out.append('"').toString();
    }

    static HarnessActivity current;

    public HarnessActivity() { current = this; }

    /** The host's answer, sent the way the real activity sends it. */
    public static void answer(String objectName, String method, String argument) {
        HostMessages.send(objectName, method, argument);
    }

    /** The same from a thread of its own (as from the UI thread or a broadcast receiver). */
    public static void answerFromThread(String objectName, String method, String argument)
            throws InterruptedException {
        Thread sender = new Thread(() -> HostMessages.send(objectName, method, argument), "host-answer");
        sender.start();
        sender.join();
    }

    public static int liveThreads() { return Thread.getAllStackTraces().size(); }

    @Override
    public Object getSystemService(String name) {
        record("getSystemService(" + show(name) + ")");
        return "vibrator".equals(name) && hasVibrator ? vibrator : null;
    }

    public void GetBaseConfig() {
        record("GetBaseConfig()");
        HostMessages.toBridge("SetBaseConfig",
                "{\"baseUrl\":\"https://api.example/v1/\",\"isLogsEnabled\":true,\"environment\":\"qa\",\"appType\":\"ps\"}");
    }

    public void GetFCMToken() {
        record("GetFCMToken()");
        HostMessages.toBridge("DeviceDetailsReceived",
                "{\"platform\":\"\",\"brand\":\"Pixel\",\"model\":\"8\",\"device\":\"shiba\",\"manufacturer\":\"Google\",\"udid\":\"\",\"fcm_token\":\"push\"}");
    }

    public void GetUserLocation() {
        record("GetUserLocation()");
        HostMessages.toBridge("UserLocationReceived", "{\"state\":\"Karnataka\",\"longitude\":77.5,\"latitude\":12.9}");
    }

    public void StartSMSRetrieverClient() {
        record("StartSMSRetrieverClient()");
        HostMessages.toBridge("OTPReceived", "4821");
    }

    public void LaunchWebPaymentView(String url) {
        record("LaunchWebPaymentView(" + show(url) + ")");
        HostMessages.toBridge("WebViewAddMoneyResponse",
                "{\"message\":\"Paid \u20b9100 \ud83c\udf89\",\"txStatus\":\"success\"}");
    }

    public void InstallApk(Activity activity, String path, String sha256) {
        record("InstallApk(" + show(activity) + ", " + show(path) + ", " + show(sha256) + ")");
    }

    public void OpenSupportTicketChat(Integer ticketId, String userId, String token, String message) {
        record("OpenSupportTicketChat(" + show(ticketId) + ", " + show(userId) + ", " + show(token) + ", "
                + show(message) + ")");
    }

    public void OpenAppSettings() { record("OpenAppSettings(" + Thread.currentThread().getName() + ")"); }

    public void GetUserMediaPermission() { record("GetUserMediaPermission()"); }

    public void LogFirebaseAnalytics(String userId, String sessionId, String eventName, String eventData) {
        record("LogFirebaseAnalytics(" + show(userId) + ", " + show(sessionId) + ", " + show(eventName) + ", "
                + show(eventData) + ")");
    }

    public void OpenURL(String url) { record("OpenURL(" + show(url) + ")"); }

    /** A host method that fails. */
    public void Explode() {
        record("Explode()");
        throw new IllegalStateException("the token secret-token was refused");
    }
}
