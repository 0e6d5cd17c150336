// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public class ClipboardManager {
    public void setPrimaryClip(ClipData clip) { throw new RuntimeException("Stub!"); }
}
