// The phone's host channel: calls on the host activity through JNI.
#include "android/jni/android_host.h"

#include "android/jni/jni_call.h"
#include "android/jni/jni_text.h"
#include "android/jni/jni_thread.h"
#include "client/host/host_methods.h"
#include "engine/core/log.h"

namespace Kelmir::Android {

using Engine::Log;

// The calling thread is attached to the JVM here if it was not yet, and activityObject has to be a
// valid reference on that same thread.
AndroidHost::AndroidHost(JavaVM* vm, jobject activityObject)
    : vm(vm), activity(vm, JniThread::Env(vm), activityObject, nullptr) {}

void AndroidHost::Call(std::string_view method, const Native::HostArguments& args) {
    activity.Call(method, args);
}

// The map owns what is returned, and no entry is removed here, so the pointer stays good for as
// long as the host lives.
Native::HostService* AndroidHost::GetSystemService(std::string_view name) {
    // A hit may hold null: that name failed before, and Java is not asked again.
    if (auto found = services.find(name); found != services.end()) return found->second.get();
    JNIEnv* env = JniThread::Env(vm);
    // Leaving before the emplace keeps this failure out of the map, so a later call tries again.
    if (!env || !activity.Get()) return nullptr;
    std::unique_ptr<JavaObject> service;
    // The frame frees the class, string and service references together at the pop; JavaObject
    // must take its global reference before that.
    if (env->PushLocalFrame(8) == JNI_OK) {
        jclass type = env->GetObjectClass(activity.Get());
        jmethodID get = env->GetMethodID(type, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        jstring serviceName = get ? JniText::ToJava(env, name) : nullptr;
        jobject object = serviceName ? env->CallObjectMethod(activity.Get(), get, serviceName) : nullptr;
        // The exception check comes first so that it also runs when object is null, as after a
        // missing method.
        if (!JniCall::ClearException(env, "getSystemService") && object)
            service = std::make_unique<JavaObject>(vm, env, object, activity.Get());
        env->PopLocalFrame(nullptr);
    } else {
        JniCall::ClearException(env, "getSystemService");
    }
    if (!service) Log::Info("The device has no " + std::string(name) + " service");
    return services.emplace(std::string(name), std::move(service)).first->second.get();
}

void AndroidHost::OpenURL(const std::string& url) {
    activity.Call(Native::HostMethods::OpenURL, {url});
}

std::unique_ptr<Native::HostWebView> AndroidHost::CreateWebView() {
    Log::Warning("The Android host has no embedded web view");
    return nullptr;
}

}  // namespace Kelmir::Android
