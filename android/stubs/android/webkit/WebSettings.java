// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.webkit;

public abstract class WebSettings {
    public abstract void setJavaScriptEnabled(boolean flag);
    public abstract void setDomStorageEnabled(boolean flag);
}
