// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.view;

public abstract class Window {
    public void addFlags(int flags) { throw new RuntimeException("Stub!"); }
    public void clearFlags(int flags) { throw new RuntimeException("Stub!"); }
    public View getDecorView() { throw new RuntimeException("Stub!"); }
}
