// Calling Java methods by name with boxed and plain arguments.
#include "android/jni/jni_call.h"

#include <vector>

#include "android/jni/jni_text.h"
#include "engine/core/log.h"

namespace Kelmir::Android {

using Engine::Log;

namespace {

// Turns a list of host arguments into one call of a void Java method. Signature asks this visitor
// for each argument's JNI type, and Invoke uses the result to find the method, converts the values
// to match and makes the call. The types here and the conversions in Invoke must change together,
// because JNI does not check a jvalue against the signature. ClearException ends the failure paths
// that are worth logging as errors.
struct TypeName {
    std::string operator()(std::monostate) const { return "Ljava/lang/String;"; }
    std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
    std::string operator()(std::int32_t) const { return "Ljava/lang/Integer;"; }
    std::string operator()(std::int64_t) const { return "J"; }
    std::string operator()(Native::HostActivity) const { return "Landroid/app/Activity;"; }
};

// The class name of a throwable, for the log (its message may quote arguments).
std::string ClassName(JNIEnv* env, jthrowable thrown) {
    jclass type = env->GetObjectClass(thrown);
    // getName belongs to java.lang.Class, so it is looked up on the class of the class object, not
    // on the exception's own class.
    jclass classClass = env->GetObjectClass(type);
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    if (!getName) {
        env->ExceptionClear();
        return "an exception";
    }
    auto name = static_cast<jstring>(env->CallObjectMethod(type, getName));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "an exception";
    }
    return JniText::FromJava(env, name);
}

}  // namespace

std::string JniCall::Signature(const Native::HostArguments& args) {
    std::string signature = "(";
    // An empty list gives "()V".
    for (const auto& arg : args) signature += std::visit(TypeName{}, arg);
    return signature + ")V";
}

bool JniCall::ClearException(JNIEnv* env, std::string_view what) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return false;
    // Cleared before ClassName runs, since its JNI lookups and calls are not allowed while an
    // exception is pending.
    env->ExceptionClear();
    Log::Error("Host call " + std::string(what) + " failed: " + ClassName(env, thrown));
    // Released by hand because a caller may have no local frame around this call.
    env->DeleteLocalRef(thrown);
    return true;
}

bool JniCall::Invoke(JNIEnv* env, jobject target, jobject activity, std::string_view method,
                     const Native::HostArguments& args) {
    const std::string name(method);
    if (!env || !target) {
        Log::Warning("Host call " + name + " dropped: no Java object to call");
        return false;
    }
    // Every local reference made here goes when the frame is popped, so a long-lived native
    // thread does not fill its local reference table.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
        // The frame was not created, so this path must not pop one.
        ClearException(env, name);
        return false;
    }
    const std::string signature = Signature(args);
    jclass type = env->GetObjectClass(target);
    jmethodID id = env->GetMethodID(type, name.c_str(), signature.c_str());
    if (!id) {
        // Cleared directly instead of through ClearException, so a method the host lacks is logged
        // as a warning and not an error.
        env->ExceptionClear();  // NoSuchMethodError
        Log::Warning("Host has no method " + name + signature);
        env->PopLocalFrame(nullptr);
        return false;
    }

    // Looked up at the first 32-bit argument and reused for later ones; calls without such an
    // argument skip the lookup.
    jclass integerClass = nullptr;
    jmethodID integerOf = nullptr;
    std::vector<jvalue> values(args.size());
    bool ready = true;
    for (std::size_t i = 0; i < args.size() && ready; ++i) {
        const auto& arg = args[i];
        if (auto* text = std::get_if<std::string>(&arg)) {
            values[i].l = JniText::ToJava(env, *text);
            // A failure ends the loop, because converting the next argument would make JNI calls
            // with an exception pending.
            ready = values[i].l != nullptr && !env->ExceptionCheck();
        } else if (auto* number = std::get_if<std::int32_t>(&arg)) {
            if (!integerClass) {
                integerClass = env->FindClass("java/lang/Integer");
                integerOf = integerClass
                                ? env->GetStaticMethodID(integerClass, "valueOf", "(I)Ljava/lang/Integer;")
                                : nullptr;
            }
            values[i].l = integerOf && !env->ExceptionCheck()
                              ? env->CallStaticObjectMethod(integerClass, integerOf, jint{*number})
                              : nullptr;
            ready = values[i].l != nullptr && !env->ExceptionCheck();
        } else if (auto* wide = std::get_if<std::int64_t>(&arg)) {
            // A 64-bit value goes in as a primitive long, so it fills j and needs no reference.
            values[i].j = jlong{*wide};
        } else if (std::holds_alternative<Native::HostActivity>(arg)) {
            values[i].l = activity;
        } else {
            values[i].l = nullptr;
        }
    }
    // When ready is false the exception check is skipped here, and the else branch logs and clears
    // whatever the conversion left pending.
    bool ok = ready && !ClearException(env, name);
    if (ok) {
        env->CallVoidMethodA(target, id, values.data());
        ok = !ClearException(env, name);
    } else {
        ClearException(env, name);
    }
    // Popped on success and failure alike; this frees the converted strings, boxed integers and
    // class references together.
    env->PopLocalFrame(nullptr);
    return ok;
}

}  // namespace Kelmir::Android
