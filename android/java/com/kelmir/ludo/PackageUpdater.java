package com.kelmir.ludo;

import android.app.Activity;
import android.app.PendingIntent;
import android.content.Intent;
import android.content.pm.PackageInstaller;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.provider.Settings;
import android.util.Log;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

/**
 * "InstallApk": hands a downloaded update to the system's package installer, but only when the
 * package's SHA-256 matches the trusted digest of this build (HostSettings.UPDATE_SHA256). The
 * digest is taken over the very bytes written into the installer session, so the file cannot
 * change between the check and the install; on a mismatch the session is abandoned. The system
 * then also requires the update to be signed with the app's own key. Runs on a thread of its own.
 */
final class PackageUpdater {
    static final String ACTION_INSTALL_STATUS = "com.kelmir.ludo.INSTALL_STATUS";
    private static final String TAG = "LudoHost";
    private final Activity activity;

    PackageUpdater(Activity activity) {
        this.activity = activity;
    }

    void install(String path) {
        new Thread(() -> {
            String refusal = tryInstall(path);
            if (refusal != null) Log.e(TAG, "InstallApk: update not installed: " + refusal);
        }, "install").start();
    }

    /** The installer's answer to a committed session: it may first need the user's confirmation. */
    void onStatus(Intent intent) {
        int status = intent.getIntExtra(PackageInstaller.EXTRA_STATUS, PackageInstaller.STATUS_FAILURE);
        if (status == PackageInstaller.STATUS_PENDING_USER_ACTION) {
            Intent confirm = intent.getParcelableExtra(Intent.EXTRA_INTENT);
            if (confirm != null) activity.startActivity(confirm);
        } else if (status != PackageInstaller.STATUS_SUCCESS) {
            Log.e(TAG, "InstallApk: the installer refused the update: "
                    + intent.getStringExtra(PackageInstaller.EXTRA_STATUS_MESSAGE));
        }
    }

    private String tryInstall(String path) {
        if (HostSettings.UPDATE_SHA256.isEmpty()) return "no trusted digest is configured for updates";
        File file = new File(path == null ? "" : path);
        if (!file.isFile()) return "no package at " + path;
        PackageManager packages = activity.getPackageManager();
        if (!packages.canRequestPackageInstalls()) {
            // The user allows installs from this app once, in the system settings; then taps install again.
            activity.startActivity(new Intent(Settings.ACTION_MANAGE_UNKNOWN_APP_SOURCES,
                    Uri.parse("package:" + activity.getPackageName())));
            return "installing updates is not allowed for this app yet";
        }
        PackageInstaller installer = packages.getPackageInstaller();
        PackageInstaller.Session session = null;
        try {
            int id = installer.createSession(new PackageInstaller.SessionParams(PackageInstaller.SessionParams.MODE_FULL_INSTALL));
            session = installer.openSession(id);
            MessageDigest sha256 = MessageDigest.getInstance("SHA-256");
            try (InputStream in = new FileInputStream(file);
                 OutputStream out = session.openWrite("update.apk", 0, file.length())) {
                byte[] buffer = new byte[1 << 16];
                for (int n; (n = in.read(buffer)) > 0;) {
                    sha256.update(buffer, 0, n);
                    out.write(buffer, 0, n);
                }
                session.fsync(out);
            }
            if (!hex(sha256.digest()).equals(HostSettings.UPDATE_SHA256.toLowerCase(java.util.Locale.ROOT))) {
                session.abandon();
                return "the package's SHA-256 does not match the trusted digest";
            }
            Intent status = new Intent(activity, activity.getClass()).setAction(ACTION_INSTALL_STATUS);
            PendingIntent receiver = PendingIntent.getActivity(activity, 0, status,
                    PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_MUTABLE);
            session.commit(receiver.getIntentSender());
            return null;
        } catch (IOException | NoSuchAlgorithmException | SecurityException failure) {
            if (session != null) session.abandon();
            return failure.getClass().getSimpleName();
        } finally {
            if (session != null) session.close();
        }
    }

    private static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) out.append(String.format("%02x", b & 0xff));
        return out.toString();
    }
}
