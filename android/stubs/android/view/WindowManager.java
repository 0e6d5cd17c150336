// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.view;

public interface WindowManager {
    class LayoutParams {
        public static final int FLAG_FULLSCREEN = 0x00000400;
    }
}
