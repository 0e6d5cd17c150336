// JavaObject: a Java object the client reaches by method name (the host activity, or a system
// service such as the vibrator). It keeps a global reference, so it may be used from any thread
// and outlives the JNI call that produced it.
// Ownership: owned by the AndroidHost; the activity reference it passes for HostActivity
// arguments belongs to the host and outlives it. Thread safety: any thread (each call uses the
// env of the thread it runs on).
#pragma once

#include <jni.h>

#include "client/host/host_channel.h"

namespace Kelmir::Android {

class JavaObject : public Native::HostService {
public:
    // `object` may be a local reference of the calling thread; a global one is taken. Without an
    // env (the JVM refused the thread) it holds nothing and its calls are logged and dropped.
    JavaObject(JavaVM* vm, JNIEnv* env, jobject object, jobject activity);
    ~JavaObject() override;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    // Calls the void method `method` with `args` (see JniCall for the Java types).
    void Call(std::string_view method, const Native::HostArguments& args) override;
    // False when the method is missing or threw (already logged).
    bool TryCall(std::string_view method, const Native::HostArguments& args);

    jobject Get() const { return object; }

private:
    JavaVM* vm;
    jobject object;
    jobject activity;
};

}  // namespace Kelmir::Android
