// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public abstract class BroadcastReceiver {
    public BroadcastReceiver() {}
    public abstract void onReceive(Context context, Intent intent);
}
