// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content.pm;

public abstract class PackageManager {
    public static final int PERMISSION_GRANTED = 0;
    public static final int GET_SIGNING_CERTIFICATES = 134217728;

    public static class NameNotFoundException extends Exception {
        private static final long serialVersionUID = 1L;

        public NameNotFoundException() {}
        public NameNotFoundException(String name) { super(name); }
    }

    public abstract boolean canRequestPackageInstalls();
    public abstract PackageInstaller getPackageInstaller();
    public abstract PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException;
    public PackageInfo getPackageArchiveInfo(String archiveFilePath, int flags) { throw new RuntimeException("Stub!"); }
}
