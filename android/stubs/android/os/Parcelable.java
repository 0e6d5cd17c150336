// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.os;

public interface Parcelable {}
