package com.kelmir.ludo;

import android.app.Activity;
import android.app.PendingIntent;
import android.content.Intent;
import android.content.IntentSender;
import android.content.pm.PackageInfo;
import android.content.pm.PackageInstaller;
import android.content.pm.PackageManager;
import android.content.pm.Signature;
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
import java.util.Arrays;
import java.util.HashSet;
import java.util.Locale;
import java.util.Set;

/**
 * "InstallApk": hands a downloaded update to the system's package installer, but only when the
 * package is this app's, signed with this app's own key, newer than the installed version, and
 * its SHA-256 matches the digest the service published for it (and the build's own pin,
 * HostSettings.UPDATE_SHA256, when it has one). The digest is taken over the very bytes written
 * into the installer session, so the file cannot change between the check and the install; on a
 * mismatch the session is abandoned. Every outcome is answered with "InstallApkResponse"
 * ({status, message}: INSTALLING, INSTALLED, REFUSED or FAILED, and why in words for the user).
 * Runs on a thread of its own.
 */
final class PackageUpdater {
    static final String ACTION_INSTALL_STATUS = "com.kelmir.ludo.INSTALL_STATUS";
    private static final String TAG = "LudoHost";
    private final LudoActivity activity;

    PackageUpdater(LudoActivity activity) {
        this.activity = activity;
    }

    void install(String path, String sha256) {
        new Thread(() -> {
            try {
                tryInstall(path, sha256);
            } catch (RuntimeException failure) {
                // Whatever the platform throws, the client hears of it instead of waiting forever.
                fail(failure.getClass().getSimpleName());
            }
        }, "install").start();
    }

    /** The installer's answer to a committed session: it may first need the user's confirmation. */
    void onStatus(Intent intent) {
        int status = intent.getIntExtra(PackageInstaller.EXTRA_STATUS, PackageInstaller.STATUS_FAILURE);
        if (status == PackageInstaller.STATUS_PENDING_USER_ACTION) {
            Intent confirm = intent.getParcelableExtra(Intent.EXTRA_INTENT);
            if (confirm != null) activity.startActivity(confirm);
        } else if (status == PackageInstaller.STATUS_SUCCESS) {
            answer("INSTALLED", "Update installed. Restart the app to use it.");
        } else {
            fail(intent.getStringExtra(PackageInstaller.EXTRA_STATUS_MESSAGE));
        }
    }

    /** Where the installer reports a committed session: back to this activity (singleTask). */
    static IntentSender statusReceiver(Activity activity) {
        Intent status = new Intent(activity, activity.getClass()).setAction(ACTION_INSTALL_STATUS);
        PendingIntent receiver = PendingIntent.getActivity(activity, 0, status,
                PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_MUTABLE);
        return receiver.getIntentSender();
    }

    private void tryInstall(String path, String sha256) {
        String published = sha256 == null ? "" : sha256.toLowerCase(Locale.ROOT);
        if (!published.matches("[0-9a-f]{64}")) {
            refuse("the service published no SHA-256 for it",
                    "This update cannot be verified just now. Please try again later.");
            return;
        }
        File file = new File(path == null ? "" : path);
        if (!file.isFile()) {
            refuse("no package at " + path, "The downloaded update is missing. Please download it again.");
            return;
        }
        PackageManager packages = activity.getPackageManager();
        String signature = signatureRefusal(packages, file.getPath());
        if (signature != null) {
            refuse(signature, "This update is not a genuine update of this app, so it was not installed.");
            return;
        }
        if (!packages.canRequestPackageInstalls()) {
            // The user allows installs from this app once, in the system settings; then taps Retry.
            activity.startActivity(new Intent(Settings.ACTION_MANAGE_UNKNOWN_APP_SOURCES,
                    Uri.parse("package:" + activity.getPackageName())));
            refuse("installing updates is not allowed for this app yet",
                    "Allow this app to install updates in the settings, then tap Retry.");
            return;
        }
        PackageInstaller installer = packages.getPackageInstaller();
        PackageInstaller.Session session = null;
        try {
            int id = installer.createSession(new PackageInstaller.SessionParams(PackageInstaller.SessionParams.MODE_FULL_INSTALL));
            session = installer.openSession(id);
            MessageDigest digest = MessageDigest.getInstance("SHA-256");
            try (InputStream in = new FileInputStream(file);
                 OutputStream out = session.openWrite("update.apk", 0, file.length())) {
                byte[] buffer = new byte[1 << 16];
                for (int n; (n = in.read(buffer)) > 0;) {
                    digest.update(buffer, 0, n);
                    out.write(buffer, 0, n);
                }
                session.fsync(out);
            }
            String actual = hex(digest.digest());
            if (!actual.equals(published)
                    || (!HostSettings.UPDATE_SHA256.isEmpty() && !actual.equals(HostSettings.UPDATE_SHA256.toLowerCase(Locale.ROOT)))) {
                session.abandon();
                refuse("the package's SHA-256 does not match the published digest",
                        "The downloaded update could not be verified, so it was not installed.");
                return;
            }
            session.commit(activity.installStatusReceiver());
            answer("INSTALLING", "Installing the update...");
        } catch (IOException | NoSuchAlgorithmException | SecurityException failure) {
            if (session != null) session.abandon();
            fail(failure.getClass().getSimpleName());
        } finally {
            if (session != null) session.close();
        }
    }

    /**
     * Why the package at `path` is no update of this app, or null: it must name this app, be signed
     * with exactly this app's signers, and be newer than what is installed. The system checks the
     * signature again when it installs; this says why before the user is asked anything.
     */
    private String signatureRefusal(PackageManager packages, String path) {
        PackageInfo update = packages.getPackageArchiveInfo(path, PackageManager.GET_SIGNING_CERTIFICATES);
        if (update == null || update.signingInfo == null) return "the package cannot be read as an app";
        String own = activity.getPackageName();
        if (!own.equals(update.packageName)) return "the package is " + update.packageName + ", not " + own;
        PackageInfo installed;
        try {
            installed = packages.getPackageInfo(own, PackageManager.GET_SIGNING_CERTIFICATES);
        } catch (PackageManager.NameNotFoundException missing) {
            return "this app's own signature cannot be read";
        }
        if (installed.signingInfo == null) return "this app's own signature cannot be read";
        Set<Signature> ours = new HashSet<>(Arrays.asList(installed.signingInfo.getApkContentsSigners()));
        Set<Signature> theirs = new HashSet<>(Arrays.asList(update.signingInfo.getApkContentsSigners()));
        if (ours.isEmpty() || !ours.equals(theirs)) return "the package is not signed with this app's key";
        if (update.getLongVersionCode() <= installed.getLongVersionCode())
            return "the package (version " + update.getLongVersionCode() + ") is not newer than this app ("
                    + installed.getLongVersionCode() + ")";
        return null;
    }

    private void refuse(String why, String message) {
        answer("REFUSED", message);
        Log.e(TAG, "InstallApk: update not installed: " + why);
    }

    private void fail(String why) {
        answer("FAILED", "The update could not be installed: " + (why == null ? "the installer gave no reason" : why));
        Log.e(TAG, "InstallApk: the update failed: " + why);
    }

    private static void answer(String status, String message) {
        HostMessages.toBridge(HostMessages.INSTALL_APK_RESPONSE, new JsonText().put("status", status).put("message", message).toString());
    }

    private static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) out.append(String.format("%02x", b & 0xff));
        return out.toString();
    }
}
