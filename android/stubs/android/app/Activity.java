// Compile-time stand-in for the Android class of the same name: only what the host activity
// uses, with the platform's signatures. Never packaged; the phone build uses android.jar.
package android.app;

public class Activity extends android.content.Context {
    public void runOnUiThread(Runnable action) { throw new RuntimeException("Stub!"); }
}
