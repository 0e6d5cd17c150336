// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.net;

public abstract class Uri {
    public static Uri parse(String uriString) { throw new RuntimeException("Stub!"); }
    public static Uri fromParts(String scheme, String ssp, String fragment) { throw new RuntimeException("Stub!"); }
    public abstract String getScheme();
    public abstract String getHost();
    public abstract String getPath();
    public String getQueryParameter(String key) { throw new RuntimeException("Stub!"); }
}
