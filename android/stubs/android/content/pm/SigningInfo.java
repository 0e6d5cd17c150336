// Stand-in for the Android class of the same name (see android/stubs/README.md): a plain value
// made with the platform's public constructor, so a test can describe a package's signers.
package android.content.pm;

import java.security.PublicKey;
import java.util.ArrayList;
import java.util.Collection;
import java.util.List;

public final class SigningInfo {
    private final List<Signature> signers;

    public SigningInfo(int schemeVersion, Collection<Signature> signingCertificateHistory,
            Collection<PublicKey> publicKeys, Collection<Signature> pastSigningCertificates) {
        this.signers = new ArrayList<>(signingCertificateHistory);
    }

    public boolean hasMultipleSigners() { return signers.size() > 1; }
    public Signature[] getApkContentsSigners() { return signers.toArray(new Signature[0]); }
}
