// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.location;

public class Address {
    public String getAdminArea() { throw new RuntimeException("Stub!"); }
}
