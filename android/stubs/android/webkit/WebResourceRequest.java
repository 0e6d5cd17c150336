// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.webkit;

import android.net.Uri;

public interface WebResourceRequest {
    Uri getUrl();
    boolean isForMainFrame();
}
