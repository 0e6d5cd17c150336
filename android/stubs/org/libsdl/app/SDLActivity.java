// Compile-time stand-in for SDL's own Java activity (android-project/app/src/main/java in SDL's
// source), which the phone build takes from SDL2; only what the host activity overrides.
package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

public class SDLActivity extends Activity {
    protected void onCreate(Bundle savedInstanceState) { throw new RuntimeException("Stub!"); }
    protected String[] getLibraries() { throw new RuntimeException("Stub!"); }
    @Override
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {
        throw new RuntimeException("Stub!");
    }
    @Override
    protected void onNewIntent(android.content.Intent intent) { throw new RuntimeException("Stub!"); }
}
