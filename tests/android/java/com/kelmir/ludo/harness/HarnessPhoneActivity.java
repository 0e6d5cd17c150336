package com.kelmir.ludo.harness;

import android.content.BroadcastReceiver;
import android.content.Intent;
import android.content.IntentFilter;
import android.graphics.Insets;
import android.os.BatteryManager;
import android.view.View;
import android.view.Window;
import android.view.WindowInsets;
import com.kelmir.ludo.LudoActivity;

/**
 * The phone's own activity with the platform pieces its calls need played here: the UI thread
 * (each posted action is recorded, then run), the window (its flag changes are recorded) and the
 * broadcasts (a registration is recorded and answered with the sticky battery broadcast; the
 * receiver is kept so a test can deliver a change).
 */
public class HarnessPhoneActivity extends LudoActivity {
    private final Window window = new Window() {
        @Override
        public void addFlags(int flags) { HarnessActivity.record("addFlags(" + flags + ")"); }

        @Override
        public void clearFlags(int flags) { HarnessActivity.record("clearFlags(" + flags + ")"); }

        @Override
        public View getDecorView() { return decor; }
    };

    /** The window's root view: keeps the insets listener, passes insets on as the platform does. */
    private final View decor = new View(null) {
        @Override
        public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {
            HarnessActivity.record("setOnApplyWindowInsetsListener");
            insetsListener = listener;
        }

        @Override
        public WindowInsets onApplyWindowInsets(WindowInsets insets) { return insets; }
    };
    private View.OnApplyWindowInsetsListener insetsListener;

    /** A layout pass with the keyboard's and the navigation bar's bottom insets. */
    public static void applyInsets(int imeBottom, int navigationBottom) {
        if (current == null || current.insetsListener == null) return;
        WindowInsets insets = new WindowInsets(null) {
            @Override
            public Insets getInsets(int typeMask) {
                if (typeMask == WindowInsets.Type.ime()) return Insets.of(0, 0, 0, imeBottom);
                if (typeMask == WindowInsets.Type.navigationBars()) return Insets.of(0, 0, 0, navigationBottom);
                return Insets.of(0, 0, 0, 0);
            }
        };
        current.insetsListener.onApplyWindowInsets(current.decor, insets);
    }

    @Override
    public void runOnUiThread(Runnable action) {
        HarnessActivity.record("runOnUiThread");
        action.run();
    }

    @Override
    public Window getWindow() { return window; }

    /** The battery the sticky broadcast describes. */
    public static int batteryLevel = 57, batteryScale = 100, batteryStatus = BatteryManager.BATTERY_STATUS_CHARGING;
    static BroadcastReceiver batteryReceiver;
    static HarnessPhoneActivity current;

    public HarnessPhoneActivity() { current = this; }

    static Intent batteryIntent(int level, int scale, int status) {
        return new Intent(Intent.ACTION_BATTERY_CHANGED)
            .putExtra(BatteryManager.EXTRA_LEVEL, level)
            .putExtra(BatteryManager.EXTRA_SCALE, scale)
            .putExtra(BatteryManager.EXTRA_STATUS, status);
    }

    @Override
    public Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter) {
        HarnessActivity.record("registerReceiver(" + (receiver == null ? "null" : "receiver") + ", "
                               + filter.getAction(0) + ")");
        if (receiver != null) batteryReceiver = receiver;
        return batteryIntent(batteryLevel, batteryScale, batteryStatus);
    }

    /** A later battery broadcast to the receiver the activity registered. */
    public static void deliverBattery(int level, int scale, int status) {
        if (batteryReceiver != null) batteryReceiver.onReceive(current, batteryIntent(level, scale, status));
    }
}
