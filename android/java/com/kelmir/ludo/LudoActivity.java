package com.kelmir.ludo;

import android.Manifest;
import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.BroadcastReceiver;
import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.content.IntentFilter;
import android.content.IntentSender;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.os.BatteryManager;
import android.os.Build;
import android.provider.Settings;
import android.util.Log;
import android.view.View;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowManager;
import org.libsdl.app.SDLActivity;

/**
 * The host activity: SDL runs the client in it, and the client's host channel calls the public
 * methods below by name (their names and parameter types are the channel's: String, Integer for
 * a 32-bit integer, Activity for the activity itself). Answers go back with HostMessages, each
 * to the client's bridge object under the name of the answer.
 *
 * Threads: the channel calls these methods on SDL's thread, which is not the UI thread, so
 * anything that touches views, dialogs or permission requests is posted to the UI thread.
 * HostMessages may be called from any thread. Credentials (the session token, push token, login
 * code) are never logged.
 */
public class LudoActivity extends SDLActivity {
    private static final String TAG = "LudoHost";
    private static final int REQUEST_LOCATION = 1;
    private static final int REQUEST_MEDIA = 2;

    private final HostSdks sdks = new NoHostSdks();
    private final CheckoutView checkout = new CheckoutView(this);
    private final LocationReporter location = new LocationReporter(this);
    private final PackageUpdater updater = new PackageUpdater(this);

    @Override
    protected String[] getLibraries() {
        // Loaded in this order; "main" is the client, whose JNI_OnLoad binds HostMessages.send.
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
    }

    public void GetBaseConfig() {
        HostMessages.toBridge(HostMessages.SET_BASE_CONFIG, new JsonText()
                .put("baseUrl", HostSettings.BASE_URL)
                .put("isLogsEnabled", HostSettings.LOGS_ENABLED)
                .put("environment", HostSettings.ENVIRONMENT)
                .put("appType", HostSettings.APP_TYPE)
                .toString());
    }

    /** Device details with the push token, once the push service has one. */
    public void GetFCMToken() {
        String udid = Settings.Secure.getString(getContentResolver(), Settings.Secure.ANDROID_ID);
        sdks.fetchPushToken(token -> HostMessages.toBridge(HostMessages.DEVICE_DETAILS_RECEIVED, new JsonText()
                .put("platform", "android")
                .put("brand", Build.BRAND)
                .put("model", Build.MODEL)
                .put("device", Build.DEVICE)
                .put("manufacturer", Build.MANUFACTURER)
                .put("udid", udid == null ? "" : udid)
                .put("fcm_token", token == null ? "" : token)
                .toString()));
    }

    public void GetUserLocation() {
        if (granted(Manifest.permission.ACCESS_COARSE_LOCATION)) {
            location.report();
            return;
        }
        runOnUiThread(() -> requestPermissions(new String[] {
                Manifest.permission.ACCESS_FINE_LOCATION, Manifest.permission.ACCESS_COARSE_LOCATION}, REQUEST_LOCATION));
    }

    public void StartSMSRetrieverClient() {
        sdks.listenForSms(message -> {
            String code = SmsCodes.find(message);
            if (code != null) HostMessages.toBridge(HostMessages.OTP_RECEIVED, code);
        });
    }

    public void LaunchWebPaymentView(String url) {
        runOnUiThread(() -> checkout.open(url));
    }

    /**
     * {@code activity} is this activity (the client passes it first); {@code sha256} the digest the
     * service published for the package. Answered with "InstallApkResponse".
     */
    public void InstallApk(Activity activity, String path, String sha256) {
        updater.install(path, sha256);
    }

    /** Where the system's installer reports a committed update. */
    protected IntentSender installStatusReceiver() {
        return PackageUpdater.statusReceiver(this);
    }

    public void OpenSupportTicketChat(Integer ticketId, String userId, String token, String message) {
        int ticket = ticketId == null ? 0 : ticketId;
        runOnUiThread(() -> sdks.openSupportChat(ticket, userId, token, message));
    }

    public void OpenAppSettings() {
        open(new Intent(Settings.ACTION_APPLICATION_DETAILS_SETTINGS, Uri.fromParts("package", getPackageName(), null)));
    }

    public void GetUserMediaPermission() {
        String permission = Build.VERSION.SDK_INT >= Build.VERSION_CODES.TIRAMISU
                ? Manifest.permission.READ_MEDIA_IMAGES
                : Manifest.permission.READ_EXTERNAL_STORAGE;
        if (!granted(permission)) runOnUiThread(() -> requestPermissions(new String[] {permission}, REQUEST_MEDIA));
    }

    public void LogFirebaseAnalytics(String userId, String sessionId, String eventName, String eventData) {
        sdks.logEvent(userId, sessionId, eventName, eventData);
    }

    private BroadcastReceiver batteryReceiver;

    /**
     * The battery level and charging state for the client's status bar ("ObserveBattery"): now,
     * from the sticky battery broadcast, and again on every change, each as "BatteryChanged" with
     * "level,scale,charging". One receiver for the activity's life; a repeated request only reads
     * the sticky broadcast again.
     */
    public void ObserveBattery() {
        IntentFilter filter = new IntentFilter(Intent.ACTION_BATTERY_CHANGED);
        Intent sticky;
        if (batteryReceiver == null) {
            batteryReceiver = new BroadcastReceiver() {
                @Override
                public void onReceive(Context context, Intent intent) { reportBattery(intent); }
            };
            sticky = registerReceiver(batteryReceiver, filter);
        } else {
            sticky = registerReceiver(null, filter);
        }
        if (sticky != null) reportBattery(sticky);
    }

    /** "level,scale,charging" of a battery broadcast; null when it carries no usable level. */
    static String batteryText(Intent intent) {
        int level = intent.getIntExtra(BatteryManager.EXTRA_LEVEL, -1);
        int scale = intent.getIntExtra(BatteryManager.EXTRA_SCALE, -1);
        if (scale <= 0 || level < 0 || level > scale) return null;
        int status = intent.getIntExtra(BatteryManager.EXTRA_STATUS, BatteryManager.BATTERY_STATUS_UNKNOWN);
        // Full on the charger counts as charging, as the phone's own status bar shows it.
        boolean charging = status == BatteryManager.BATTERY_STATUS_CHARGING || status == BatteryManager.BATTERY_STATUS_FULL;
        return level + "," + scale + "," + (charging ? 1 : 0);
    }

    private static void reportBattery(Intent intent) {
        String text = intent == null ? null : batteryText(intent);
        if (text == null) {
            Log.w(TAG, "battery broadcast without a usable level");
            return;
        }
        HostMessages.toBridge(HostMessages.BATTERY_CHANGED, text);
    }

    private int reportedKeyboardHeight = -1;

    /**
     * The on-screen keyboard's height for the client's layouts ("ObserveKeyboardHeight"): from the
     * window's insets on every pass, reported as "KeyboardHeightChanged" when it changes. The
     * height is the keyboard's inset from the bottom of the screen, the navigation bar included
     * while the keyboard is up, 0 while it is down.
     */
    public void ObserveKeyboardHeight() {
        runOnUiThread(() -> {
            Window window = getWindow();
            View decor = window == null ? null : window.getDecorView();
            if (decor == null) {
                Log.w(TAG, "ObserveKeyboardHeight without a window");
                return;
            }
            decor.setOnApplyWindowInsetsListener((view, insets) -> {
                int height = Math.max(0, insets.getInsets(WindowInsets.Type.ime()).bottom);
                if (height != reportedKeyboardHeight) {
                    reportedKeyboardHeight = height;
                    HostMessages.toBridge(HostMessages.KEYBOARD_HEIGHT_CHANGED, Integer.toString(height));
                }
                return view.onApplyWindowInsets(insets);
            });
        });
    }

    /**
     * Shows (1) or hides (0) the system status bar ("ToggleStatusBar"): the window's full-screen
     * flag, cleared or added on the UI thread.
     */
    public void ToggleStatusBar(Integer show) {
        if (show == null) {
            Log.w(TAG, "ToggleStatusBar without a state");
            return;
        }
        boolean visible = show != 0;
        runOnUiThread(() -> {
            Window window = getWindow();
            if (window == null) return;
            if (visible) window.clearFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN);
            else window.addFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN);
        });
    }

    /** The referral code onto the system clipboard ("CopyToClipboard"); the client shows its own toast. */
    public void CopyToClipboard(String text) {
        String copied = text == null ? "" : text;
        runOnUiThread(() -> {
            ClipboardManager clipboard = (ClipboardManager) getSystemService(Context.CLIPBOARD_SERVICE);
            if (clipboard != null) clipboard.setPrimaryClip(ClipData.newPlainText("referral code", copied));
        });
    }

    /** The system share sheet with the invitation text and link ("ShareText": subject, text, link). */
    public void ShareText(String subject, String text, String link) {
        String body = (text == null ? "" : text) + (link == null || link.isEmpty() ? "" : link);
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_SUBJECT, subject == null ? "" : subject);
        send.putExtra(Intent.EXTRA_TEXT, body);
        open(Intent.createChooser(send, subject));
    }

    /**
     * Opens an address outside the app: web pages, mail and messaging links, and the store page
     * ("market://details?id=..."), which falls back to the store's web page without a store app.
     */
    public void OpenURL(String url) {
        if (url == null || url.isEmpty()) return;
        if (open(new Intent(Intent.ACTION_VIEW, Uri.parse(url)))) return;
        if (url.startsWith("market://"))
            open(new Intent(Intent.ACTION_VIEW,
                    Uri.parse("https://play.google.com/store/apps/" + url.substring("market://".length()))));
    }

    @Override
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {
        super.onRequestPermissionsResult(requestCode, permissions, grantResults);
        if (requestCode != REQUEST_LOCATION) return;
        boolean any = false;
        for (int result : grantResults) any |= result == PackageManager.PERMISSION_GRANTED;
        // Denied: the client asks the user to allow it in the settings and keeps waiting.
        if (any) location.report();
        else HostMessages.toBridge(HostMessages.USER_LOCATION_DENIED, "denied");
    }

    @Override
    protected void onNewIntent(Intent intent) {
        super.onNewIntent(intent);
        if (PackageUpdater.ACTION_INSTALL_STATUS.equals(intent.getAction())) updater.onStatus(intent);
    }

    private boolean granted(String permission) {
        return checkSelfPermission(permission) == PackageManager.PERMISSION_GRANTED;
    }

    private boolean open(Intent intent) {
        try {
            startActivity(intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK));
            return true;
        } catch (ActivityNotFoundException none) {
            Log.w(TAG, "no app opens " + intent.getAction());
            return false;
        }
    }
}
