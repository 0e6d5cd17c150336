// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content.pm;

import android.content.IntentSender;
import java.io.Closeable;
import java.io.IOException;
import java.io.OutputStream;

public class PackageInstaller {
    public static final String EXTRA_STATUS = "android.content.pm.extra.STATUS";
    public static final String EXTRA_STATUS_MESSAGE = "android.content.pm.extra.STATUS_MESSAGE";
    public static final int STATUS_PENDING_USER_ACTION = -1;
    public static final int STATUS_SUCCESS = 0;
    public static final int STATUS_FAILURE = 1;

    public int createSession(SessionParams params) throws IOException { throw new RuntimeException("Stub!"); }
    public Session openSession(int sessionId) throws IOException { throw new RuntimeException("Stub!"); }

    public static class SessionParams {
        public static final int MODE_FULL_INSTALL = 1;

        // A plain value: kept, so the activity's install path runs on the test JVM.
        public SessionParams(int mode) {}
    }

    public static class Session implements Closeable {
        public OutputStream openWrite(String name, long offsetBytes, long lengthBytes) throws IOException {
            throw new RuntimeException("Stub!");
        }
        public void fsync(OutputStream out) throws IOException { throw new RuntimeException("Stub!"); }
        public void commit(IntentSender statusReceiver) { throw new RuntimeException("Stub!"); }
        public void abandon() { throw new RuntimeException("Stub!"); }
        @Override
        public void close() { throw new RuntimeException("Stub!"); }
    }
}
