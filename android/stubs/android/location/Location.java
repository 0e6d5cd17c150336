// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.location;

public class Location {
    public double getLatitude() { throw new RuntimeException("Stub!"); }
    public double getLongitude() { throw new RuntimeException("Stub!"); }
}
