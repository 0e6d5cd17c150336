/*
 * Lower-cases UTF-8 text one code point at a time and compares texts in that form. Malformed bytes
 * pass through as negative numbers and come out unchanged, so no input is rejected. ASCII is
 * mapped directly, while other characters depend on the current C locale.
 */
#include "client/ui_toolkit/string_extension.h"

#include <cwctype>

#include "engine/gfx/utf16.h"

namespace Kelmir::Extensions {
namespace {

// Decodes one UTF-8 sequence at `i`; a malformed byte is returned as itself (marked negative so
// it never equals a real code point) and skipped.
long Decode(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text, before its missing bytes are read.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return -static_cast<long>(c) - 1;
    }
    // The mask keeps the lead byte's payload: C3 89 gives 3, then 3 * 64 + 9 = 201, which is É.
    long cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = byte(i + static_cast<size_t>(k));
        if ((cont >> 6) != 2) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
            ++i;
            return -static_cast<long>(c) - 1;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void Encode(long cp, std::string& out) {
    if (cp < 0)
        out += static_cast<char>(-(cp + 1));
    else
        Engine::Gfx::AppendUtf8(out, static_cast<char32_t>(cp));
}

long Lower(long cp) {
    if (cp < 0) return cp;
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return static_cast<long>(std::towlower(static_cast<wint_t>(cp)));
}

}  // namespace

std::string StringExtension::ToLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) Encode(Lower(Decode(text, i)), out);
    return out;
}

bool StringExtension::EqualsIgnoreCase(std::string_view str, std::string_view str1) {
    return ToLower(str) == ToLower(str1);
}

}  // namespace Kelmir::Extensions
