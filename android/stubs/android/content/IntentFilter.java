// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
// A plain value here (it keeps its action), so the tests can see what the activity listens for.
package android.content;

public class IntentFilter {
    private final String action;

    public IntentFilter(String action) { this.action = action; }
    public final String getAction(int index) { return index == 0 ? action : null; }
}
