// Stand-in for the Android class of the same name (see android/stubs/README.md): a plain value,
// so its body is the platform's behaviour (equal when the certificate bytes are).
package android.content.pm;

import java.util.Arrays;

public class Signature {
    private final byte[] signature;

    public Signature(byte[] signature) { this.signature = signature.clone(); }

    public byte[] toByteArray() { return signature.clone(); }

    @Override
    public boolean equals(Object other) {
        return other instanceof Signature && Arrays.equals(signature, ((Signature) other).signature);
    }

    @Override
    public int hashCode() { return Arrays.hashCode(signature); }
}
