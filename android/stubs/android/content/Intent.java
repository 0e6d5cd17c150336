// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

import android.net.Uri;
import android.os.Parcelable;

// Its action and integer extras are plain values here, so the tests can hand the activity a
// broadcast; the rest throws.
public class Intent implements Parcelable {
    private String action;
    private final java.util.Map<String, Integer> intExtras = new java.util.HashMap<>();

    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_BATTERY_CHANGED = "android.intent.action.BATTERY_CHANGED";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final int FLAG_ACTIVITY_NEW_TASK = 268435456;

    public Intent(String action) { this.action = action; }
    public Intent(String action, Uri uri) { throw new RuntimeException("Stub!"); }
    public Intent(Context packageContext, Class<?> cls) { throw new RuntimeException("Stub!"); }
    public String getAction() { return action; }
    public Intent setAction(String action) { throw new RuntimeException("Stub!"); }
    public Intent addFlags(int flags) { throw new RuntimeException("Stub!"); }
    public Intent setType(String type) { throw new RuntimeException("Stub!"); }
    public Intent putExtra(String name, String value) { throw new RuntimeException("Stub!"); }
    public static Intent createChooser(Intent target, CharSequence title) { throw new RuntimeException("Stub!"); }
    public Intent putExtra(String name, int value) {
        intExtras.put(name, value);
        return this;
    }
    public int getIntExtra(String name, int defaultValue) { return intExtras.getOrDefault(name, defaultValue); }
    public String getStringExtra(String name) { throw new RuntimeException("Stub!"); }
    public <T extends Parcelable> T getParcelableExtra(String name) { throw new RuntimeException("Stub!"); }
}
