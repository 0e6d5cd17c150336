// Attaching native threads to the JVM, and detaching them when they end.
#include "android/jni/jni_thread.h"

#include "engine/core/log.h"

namespace Kelmir::Android {

namespace {

// Detaches the thread from the JVM it attached to when the thread ends.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local Attachment attachment;

}  // namespace

JNIEnv* JniThread::Env(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        Engine::Log::Error("JNI: this JVM does not offer JNI 1.6");
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("ludo-native"), nullptr};
    // The NDK's jni.h takes JNIEnv**, the JDK's void**: go through a JNIEnv* either way.
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    jint result = vm->AttachCurrentThread(&attached, &args);
#else
    jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
    if (result != JNI_OK) {
        Engine::Log::Error("JNI: the thread could not be attached to the JVM");
        return nullptr;
    }
    attachment.vm = vm;
    return attached;
}

}  // namespace Kelmir::Android
