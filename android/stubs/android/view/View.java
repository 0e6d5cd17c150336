// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.view;

import android.content.Context;

public class View {
    public View(Context context) { throw new RuntimeException("Stub!"); }
}
