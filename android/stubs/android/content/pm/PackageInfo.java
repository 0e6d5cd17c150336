// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content.pm;

public class PackageInfo {
    public String packageName;
    public SigningInfo signingInfo;

    public long getLongVersionCode() { throw new RuntimeException("Stub!"); }
}
