// Starting the test JVM and talking to the harness activity.
#include "tests/android/test_jvm.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "android/jni/java_host_messages.h"
#include "android/jni/jni_text.h"

namespace Kelmir::Testing {

namespace {

// Runs one JVM for the whole test process and wraps the JNI calls that drive the harness and other
// Java classes. The helpers get their JNIEnv from Env, which asks Vm, and the first call of Vm
// starts the JVM and binds HostMessages.send, so callers need no start step. After calling into
// Java a helper checks for a pending exception and deletes its local references. A failed start or
// a Java exception ends the whole process through Fail rather than failing a single test.
constexpr const char* HarnessClass = "com/kelmir/ludo/harness/HarnessActivity";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "test JVM: %s\n", what);
    std::abort();
}

JavaVM* Start() {
    std::string classPath = std::string("-Djava.class.path=") + LUDO_HARNESS_JAR;
    // -Xcheck:jni makes the JVM stop at any misuse of JNI by the code under test; the rest keeps
    // start-up short.
    std::vector<std::string> options = {classPath,          "-Xcheck:jni", "-Xrs",
                                        "-XX:+UseSerialGC", "-Xmx64m",     "-XX:TieredStopAtLevel=1",
                                        "-Xshare:auto"};
    std::vector<JavaVMOption> jvmOptions;
    // The JVM options point into the strings of the vector above, so that vector must not change
    // or go away before JNI_CreateJavaVM returns.
    for (auto& option : options) jvmOptions.push_back({option.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // With this off, an option the JVM does not know makes the start fail instead of being skipped
    // silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        Fail("JNI_CreateJavaVM failed");
    // Bound before anyone gets the JVM pointer, because the harness may answer during the very
    // first call made to it.
    if (!Android::JavaHostMessages::Register(env)) Fail("HostMessages.send could not be bound");
    return vm;
}

jclass Harness(JNIEnv* env) {
    jclass type = env->FindClass(HarnessClass);
    if (!type) Fail("no harness class on the class path");
    return type;
}

// Must follow a call that can throw before further JNI work, as most JNI functions may not be used
// while an exception is pending. The Java stack trace is printed before the process aborts.
void Check(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        Fail(what);
    }
}

}  // namespace

JavaVM* TestJvm::Vm() {
    // The static local runs Start once, on the first call; later calls return the same pointer.
    static JavaVM* vm = Start();
    return vm;
}

JNIEnv* TestJvm::Env() {
    void* env = nullptr;
    // GetEnv does not attach a thread; it only reports whether the caller is attached already, so
    // a call from an unattached native thread ends here.
    if (Vm()->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK) Fail("the test thread is not the JVM's main thread");
    return static_cast<JNIEnv*>(env);
}

jobject TestJvm::NewHarnessActivity() {
    return NewObject(HarnessClass);
}

jobject TestJvm::NewObject(const char* className) {
    JNIEnv* env = Env();
    jclass type = env->FindClass(className);
    Check(env, className);
    jobject object = env->NewObject(type, env->GetMethodID(type, "<init>", "()V"));
    Check(env, className);
    env->DeleteLocalRef(type);
    return object;
}

std::optional<std::string> TestJvm::StaticText(const char* className, const char* method,
                                               const char* argument) {
    JNIEnv* env = Env();
    jclass type = env->FindClass(className);
    Check(env, className);
    jmethodID id = env->GetStaticMethodID(type, method, "(Ljava/lang/String;)Ljava/lang/String;");
    Check(env, method);
    jstring in = argument ? Android::JniText::ToJava(env, argument) : nullptr;
    auto out = static_cast<jstring>(env->CallStaticObjectMethod(type, id, in));
    Check(env, method);
    std::optional<std::string> text;
    if (out) text = Android::JniText::FromJava(env, out);
    // The test thread does not return into Java, which is what would normally free local
    // references, so they would pile up over the run if they were not deleted by hand.
    for (jobject ref : {static_cast<jobject>(in), static_cast<jobject>(out), static_cast<jobject>(type)})
        if (ref) env->DeleteLocalRef(ref);
    return text;
}

std::string TestJvm::TakeCalls() {
    JNIEnv* env = Env();
    jclass type = Harness(env);
    auto calls = static_cast<jstring>(
        env->CallStaticObjectMethod(type, env->GetStaticMethodID(type, "takeCalls", "()Ljava/lang/String;")));
    Check(env, "takeCalls");
    std::string text = Android::JniText::FromJava(env, calls);
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(type);
    return text;
}

void TestJvm::Answer(const char* objectName, const char* method, const char* argument, bool ownThread) {
    JNIEnv* env = Env();
    jclass type = Harness(env);
    jmethodID send = env->GetStaticMethodID(type, ownThread ? "answerFromThread" : "answer",
                                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    // NewStringUTF expects modified UTF-8, which encodes characters above U+FFFF differently from
    // standard UTF-8. Arguments given here should stay clear of such characters; StaticText
    // converts through JniText instead.
    auto text = [&](const char* s) { return s ? env->NewStringUTF(s) : nullptr; };
    jstring a = text(objectName), b = text(method), c = text(argument);
    env->CallStaticVoidMethod(type, send, a, b, c);
    Check(env, "answer");
    for (jstring s : {a, b, c})
        if (s) env->DeleteLocalRef(s);
    env->DeleteLocalRef(type);
}

int TestJvm::LiveThreads() {
    JNIEnv* env = Env();
    jclass type = Harness(env);
    jint count = env->CallStaticIntMethod(type, env->GetStaticMethodID(type, "liveThreads", "()I"));
    Check(env, "liveThreads");
    env->DeleteLocalRef(type);
    return count;
}

}  // namespace Kelmir::Testing
