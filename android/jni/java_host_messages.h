// JavaHostMessages: the way in from Java. It registers the static native
//   com.kelmir.ludo.HostMessages.send(String objectName, String method, String argument)
// which hands the message to Native::HostMessages::Send: the message is queued and delivered to
// the receivers of objectName on the main thread, between frames, never inside send itself. A
// message without an object or method name is logged and dropped; a null argument is empty text.
// Thread safety: send may be called from any Java thread (the UI thread, a broadcast receiver, a
// worker); Register once per JVM, from a thread whose class loader sees the app's classes
// (JNI_OnLoad on a phone).
#pragma once

#include <jni.h>

namespace Kelmir::Android {

class JavaHostMessages {
public:
    static constexpr const char* ClassName = "com/kelmir/ludo/HostMessages";
    // Binds HostMessages.send to this library; false (logged) when the class is missing.
    static bool Register(JNIEnv* env);
};

}  // namespace Kelmir::Android
