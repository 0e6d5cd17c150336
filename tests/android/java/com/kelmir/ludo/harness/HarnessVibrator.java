package com.kelmir.ludo.harness;

/** The device's vibration service, as the client calls it by method name. */
public class HarnessVibrator {
    public void vibrate(long milliseconds) { HarnessActivity.record("vibrate(" + milliseconds + ")"); }

    public void cancel() { HarnessActivity.record("cancel()"); }
}
