// TestJvm: a real JVM inside the test process, started through the JNI invocation API with the
// harness classes on its class path and HostMessages.send bound to the client, as JNI_OnLoad
// binds it on a phone. A process can start only one JVM, so it is started on first use and kept.
// Thread safety: main thread only (the thread that started the JVM stays attached as "main").
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace Kelmir::Testing {

class TestJvm {
public:
    static JavaVM* Vm();
    static JNIEnv* Env();

    // A new harness activity (a local reference).
    static jobject NewHarnessActivity();
    // A new object of `className` ("com/kelmir/ludo/LudoActivity") made with its no-argument
    // constructor (a local reference).
    static jobject NewObject(const char* className);
    // className.method(String) returning a String; nullopt for a null result.
    static std::optional<std::string> StaticText(const char* className, const char* method,
                                                 const char* argument);
    // The harness's calls since the last take, one per line.
    static std::string TakeCalls();
    // The harness sends HostMessages.send(objectName, method, argument); a null pointer is a null
    // Java string. `ownThread`: from a Java thread of its own, joined before this returns.
    static void Answer(const char* objectName, const char* method, const char* argument,
                       bool ownThread = false);
    // Java threads alive in the JVM.
    static int LiveThreads();
};

}  // namespace Kelmir::Testing
