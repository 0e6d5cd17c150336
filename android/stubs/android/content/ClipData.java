// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public class ClipData {
    public static ClipData newPlainText(CharSequence label, CharSequence text) { throw new RuntimeException("Stub!"); }
}
