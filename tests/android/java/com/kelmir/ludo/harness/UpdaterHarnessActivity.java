package com.kelmir.ludo.harness;

import android.content.IntentSender;
import android.content.pm.PackageInfo;
import android.content.pm.PackageInstaller;
import android.content.pm.PackageManager;
import android.content.pm.Signature;
import android.content.pm.SigningInfo;
import com.kelmir.ludo.LudoActivity;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * The phone's own activity with a package manager of the test's: the installed app is
 * com.kelmir.ludo, version 5, signed by "ours". A package file describes itself in lines
 * ("package=...", "signer=a,b", "version=N"); a file without them is no app. The installer's
 * session records what it was given ("commit N bytes", "abandon").
 */
public class UpdaterHarnessActivity extends LudoActivity {
    private final FakePackages packages = new FakePackages();

    @Override
    public String getPackageName() { return "com.kelmir.ludo"; }

    @Override
    public PackageManager getPackageManager() { return packages; }

    @Override
    protected IntentSender installStatusReceiver() { return new IntentSender(); }

    private static final class Info extends PackageInfo {
        long version;

        @Override
        public long getLongVersionCode() { return version; }
    }

    private static Info info(String name, String signers, long version) {
        Info info = new Info();
        info.packageName = name;
        info.version = version;
        List<Signature> list = new ArrayList<>();
        for (String signer : signers.split(","))
            if (!signer.isEmpty()) list.add(new Signature(signer.getBytes(StandardCharsets.UTF_8)));
        info.signingInfo = new SigningInfo(3, list, Collections.emptyList(), Collections.emptyList());
        return info;
    }

    private static final class FakePackages extends PackageManager {
        @Override
        public boolean canRequestPackageInstalls() { return true; }

        @Override
        public PackageInstaller getPackageInstaller() { return new FakeInstaller(); }

        @Override
        public PackageInfo getPackageInfo(String name, int flags) throws NameNotFoundException {
            if (!"com.kelmir.ludo".equals(name)) throw new NameNotFoundException(name);
            return info(name, "ours", 5);
        }

        @Override
        public PackageInfo getPackageArchiveInfo(String path, int flags) {
            String text;
            try {
                text = new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.UTF_8);
            } catch (IOException unreadable) {
                return null;
            }
            if (!text.startsWith("package=")) return null;
            String name = "", signers = "";
            long version = 0;
            for (String line : text.split("\n")) {
                if (line.startsWith("package=")) name = line.substring(8);
                if (line.startsWith("signer=")) signers = line.substring(7);
                if (line.startsWith("version=")) version = Long.parseLong(line.substring(8));
            }
            return info(name, signers, version);
        }
    }

    private static final class FakeInstaller extends PackageInstaller {
        @Override
        public int createSession(SessionParams params) { return 1; }

        @Override
        public Session openSession(int sessionId) { return new FakeSession(); }
    }

    private static final class FakeSession extends PackageInstaller.Session {
        private final ByteArrayOutputStream written = new ByteArrayOutputStream();

        @Override
        public OutputStream openWrite(String name, long offsetBytes, long lengthBytes) {
            return new OutputStream() {
                @Override
                public void write(int b) { written.write(b); }

                @Override
                public void write(byte[] bytes, int offset, int length) { written.write(bytes, offset, length); }
            };
        }

        @Override
        public void fsync(OutputStream out) {}

        @Override
        public void commit(IntentSender statusReceiver) {
            HarnessActivity.record("commit " + written.size() + " bytes");
        }

        @Override
        public void abandon() { HarnessActivity.record("abandon"); }

        @Override
        public void close() {}
    }
}
