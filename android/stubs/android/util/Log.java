// Stand-in for the Android class of the same name (see android/stubs/README.md). It writes to
// standard error, so the activity's code can run on the test JVM.
package android.util;

public final class Log {
    public static int i(String tag, String msg) { return write("I", tag, msg); }
    public static int w(String tag, String msg) { return write("W", tag, msg); }
    public static int e(String tag, String msg) { return write("E", tag, msg); }

    private static int write(String level, String tag, String msg) {
        System.err.println(level + "/" + tag + ": " + msg);
        return 0;
    }
}
