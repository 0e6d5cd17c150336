// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content.pm;

public abstract class PackageManager {
    public static final int PERMISSION_GRANTED = 0;

    public abstract boolean canRequestPackageInstalls();
    public abstract PackageInstaller getPackageInstaller();
}
