// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.view;

import android.graphics.Insets;

public class WindowInsets {
    public static final class Type {
        public static int navigationBars() { return 1 << 1; }
        public static int ime() { return 1 << 3; }
    }

    public WindowInsets(WindowInsets src) {}
    public Insets getInsets(int typeMask) { throw new RuntimeException("Stub!"); }
}
