// HostMessages.send, implemented in C++.
#include "android/jni/java_host_messages.h"

#include <string>

#include "android/jni/jni_call.h"
#include "android/jni/jni_text.h"
#include "client/host/host_channel.h"
#include "engine/core/log.h"

namespace Kelmir::Android {

namespace {

// Connects a static Java method to the engine's message queue: Register binds Send to the Java
// class, and Send turns its Java strings into UTF-8 before passing them on. Java can call the
// method only after Register has succeeded.
void JNICALL Send(JNIEnv* env, jclass, jstring objectName, jstring method, jstring argument) {
    if (!objectName || !method) {
        Engine::Log::Warning("Host message without an object or method name dropped");
        return;
    }
    Native::HostMessages::Send(JniText::FromJava(env, objectName), JniText::FromJava(env, method),
                               JniText::FromJava(env, argument));
}

}  // namespace

bool JavaHostMessages::Register(JNIEnv* env) {
    jclass type = env->FindClass(ClassName);
    if (!type) {
        // A failed FindClass leaves an exception pending, which must be cleared before further JNI
        // work.
        JniCall::ClearException(env, "HostMessages registration");
        return false;
    }
    // The signature must match both the Java declaration and the parameters of Send after env and
    // class: three Strings, returning void.
    JNINativeMethod methods[] = {
        {const_cast<char*>("send"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Send)},
    };
    bool ok = env->RegisterNatives(type, methods, 1) == JNI_OK;
    if (!ok) JniCall::ClearException(env, "HostMessages registration");
    env->DeleteLocalRef(type);
    return ok;
}

}  // namespace Kelmir::Android
