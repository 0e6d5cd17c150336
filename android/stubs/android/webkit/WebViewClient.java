// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.webkit;

public class WebViewClient {
    public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) { throw new RuntimeException("Stub!"); }
}
