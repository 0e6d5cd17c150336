// Outside values (room ids, exception texts that quote input, ...) as they may go into a log line:
// control characters and other non-printable bytes escaped, so a value can never start a line of
// its own, and long values cut, so one request cannot fill the log.
// Thread safety: a pure function.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kelmir::Server {

inline std::string LogValue(std::string_view text, size_t maxBytes = 80) {
    static const char* const Hex = "0123456789abcdef";
    std::string out;
    const size_t shown = text.size() > maxBytes ? maxBytes : text.size();
    out.reserve(shown + 16);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace Kelmir::Server
