package com.kelmir.ludo.harness;

import android.view.Window;
import com.kelmir.ludo.LudoActivity;

/**
 * The phone's own activity with the two platform pieces its window calls need played here: the
 * UI thread (each posted action is recorded, then run) and the window (its flag changes are
 * recorded).
 */
public class HarnessPhoneActivity extends LudoActivity {
    private final Window window = new Window() {
        @Override
        public void addFlags(int flags) { HarnessActivity.record("addFlags(" + flags + ")"); }

        @Override
        public void clearFlags(int flags) { HarnessActivity.record("clearFlags(" + flags + ")"); }
    };

    @Override
    public void runOnUiThread(Runnable action) {
        HarnessActivity.record("runOnUiThread");
        action.run();
    }

    @Override
    public Window getWindow() { return window; }
}
