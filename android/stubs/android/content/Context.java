// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public abstract class Context {
    public Object getSystemService(String name) { throw new RuntimeException("Stub!"); }
}
