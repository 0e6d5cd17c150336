// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

import android.content.pm.PackageManager;

public abstract class Context {
    public static final String CLIPBOARD_SERVICE = "clipboard";
    public static final String LOCATION_SERVICE = "location";
    public static final String VIBRATOR_SERVICE = "vibrator";

    public Object getSystemService(String name) { throw new RuntimeException("Stub!"); }
    public int checkSelfPermission(String permission) { throw new RuntimeException("Stub!"); }
    public String getPackageName() { throw new RuntimeException("Stub!"); }
    public PackageManager getPackageManager() { throw new RuntimeException("Stub!"); }
    public ContentResolver getContentResolver() { throw new RuntimeException("Stub!"); }
    public Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter) { throw new RuntimeException("Stub!"); }
}
