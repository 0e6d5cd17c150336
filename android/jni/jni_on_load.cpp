// The phone library's JNI entry: the JVM calls it when the activity loads the library, on a
// thread whose class loader sees the app's classes, so the natives are bound here.
#include <jni.h>

#include "android/jni/java_host_messages.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    if (!Kelmir::Android::JavaHostMessages::Register(static_cast<JNIEnv*>(env))) return JNI_ERR;
    return JNI_VERSION_1_6;
}
