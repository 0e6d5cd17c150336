// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.view;

import android.content.Context;

public class View {
    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
    }

    public View(Context context) {}
    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) { throw new RuntimeException("Stub!"); }
    public WindowInsets onApplyWindowInsets(WindowInsets insets) { throw new RuntimeException("Stub!"); }
}
