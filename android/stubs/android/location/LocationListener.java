// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.location;

public interface LocationListener {
    void onLocationChanged(Location location);
}
