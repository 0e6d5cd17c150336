// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public class ActivityNotFoundException extends RuntimeException {
    public ActivityNotFoundException() { throw new RuntimeException("Stub!"); }
}
