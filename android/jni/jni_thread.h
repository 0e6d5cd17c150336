// JniThread: the JNI environment of the calling thread. A JNIEnv belongs to one thread and must
// never be cached or handed to another; every call into Java asks for the env of the thread it
// runs on. A thread the JVM has not seen (a native worker) is attached on first use and detached
// when it ends, so the JVM does not wait for it at shutdown.
// Thread safety: any thread; each gets its own env.
#pragma once

#include <jni.h>

namespace Kelmir::Android {

class JniThread {
public:
    // The env of this thread, attaching it when needed; null when the JVM refuses.
    static JNIEnv* Env(JavaVM* vm);
};

}  // namespace Kelmir::Android
