// UTF-8 <-> UTF-16 for Java strings.
#include "android/jni/jni_text.h"

#include <vector>

#include "engine/gfx/utf16.h"

namespace Kelmir::Android {

// Converts text between UTF-8 and Java strings one code point at a time, with the engine's helpers
// handling the UTF-8 side and the surrogate pairs worked out here.
jstring JniText::ToJava(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    // A code point never needs more UTF-16 units than UTF-8 bytes, so the byte count is enough
    // room.
    units.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // NextCodePoint advances pos; the loop has no step of its own.
        char32_t cp = Engine::Gfx::NextCodePoint(utf8, pos);
        if (cp > 0xFFFF) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JniText::FromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // The bounds test comes first, so a high half at the very end is treated as unpaired.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            Engine::Gfx::AppendUtf8(out, cp);
            // Skips the low half already used.
            ++i;
        } else if (high || low) {
            Engine::Gfx::AppendUtf8(out, 0xFFFD);  // a lone half of a pair
        } else {
            Engine::Gfx::AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace Kelmir::Android
