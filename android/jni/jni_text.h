// JniText: text between the client (UTF-8) and Java (UTF-16). JNI's own "UTF" functions speak
// modified UTF-8, which differs for characters beyond U+FFFF (emoji) and for NUL; going through
// UTF-16 keeps every character intact. Malformed input becomes U+FFFD instead of failing.
// Thread safety: any thread, with that thread's env.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace Kelmir::Android {

class JniText {
public:
    // A new local reference; null only when the JVM is out of memory (an exception is pending).
    static jstring ToJava(JNIEnv* env, std::string_view utf8);
    // The text of a Java string; a null reference reads as empty text.
    static std::string FromJava(JNIEnv* env, jstring text);
};

}  // namespace Kelmir::Android
