// Calls on a Java object held by a global reference.
#include "android/jni/java_object.h"

#include "android/jni/jni_call.h"
#include "android/jni/jni_thread.h"

namespace Kelmir::Android {

// Holds one Java object through a global reference and forwards calls by name to JniCall, using
// the current thread's env each time. The activity is stored as given, without a reference of its
// own.
JavaObject::JavaObject(JavaVM* vm, JNIEnv* env, jobject target, jobject activity)
    : vm(vm), object(env && target ? env->NewGlobalRef(target) : nullptr), activity(activity) {}

JavaObject::~JavaObject() {
    if (!object) return;
    if (JNIEnv* env = JniThread::Env(vm)) env->DeleteGlobalRef(object);
}

void JavaObject::Call(std::string_view method, const Native::HostArguments& args) {
    TryCall(method, args);
}

bool JavaObject::TryCall(std::string_view method, const Native::HostArguments& args) {
    // Without a separate activity, the object itself fills HostActivity arguments.
    return JniCall::Invoke(JniThread::Env(vm), object, activity ? activity : object, method, args);
}

}  // namespace Kelmir::Android
