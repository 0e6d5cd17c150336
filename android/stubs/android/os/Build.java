// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.os;

public class Build {
    public static final String BRAND = null;
    public static final String DEVICE = null;
    public static final String MANUFACTURER = null;
    public static final String MODEL = null;

    public static class VERSION {
        public static final int SDK_INT = 0;
    }

    public static class VERSION_CODES {
        public static final int TIRAMISU = 33;
    }
}
