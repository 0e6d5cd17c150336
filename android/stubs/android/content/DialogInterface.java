// Compile-time stand-in for the Android class of the same name (see android/stubs/README.md).
package android.content;

public interface DialogInterface {
    void dismiss();
    void cancel();

    interface OnCancelListener {
        void onCancel(DialogInterface dialog);
    }
}
