// JniCall: one call of a void Java method by name, with the host channel's plain arguments.
// The method is found by the JNI signature its arguments make, so the Java side declares:
//   text             java.lang.String      a null argument is a null String
//   32-bit integer   java.lang.Integer     boxed
//   64-bit integer   long                  (durations: Vibrator.vibrate(long))
//   the activity     android.app.Activity
// and returns void. A missing method or an exception thrown by it is logged by method name and
// cleared (never the arguments: they may hold credentials); the caller carries on.
// Thread safety: any thread, with that thread's env.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "client/host/host_channel.h"

namespace Kelmir::Android {

class JniCall {
public:
    // "(Ljava/lang/String;J)V" for a text and a 64-bit integer.
    static std::string Signature(const Native::HostArguments& args);
    // Calls target.method(args); `activity` stands for HostActivity arguments. False when the
    // method is missing or threw.
    static bool Invoke(JNIEnv* env, jobject target, jobject activity, std::string_view method,
                       const Native::HostArguments& args);
    // Logs and clears a pending exception; true when there was one. `what` names the call.
    static bool ClearException(JNIEnv* env, std::string_view what);
};

}  // namespace Kelmir::Android
