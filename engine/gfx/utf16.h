// Text lengths as the rest of the client counts them: in UTF-16 code units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kelmir::Engine::Gfx {

// Code points above U+FFFF count 2; each byte of a malformed sequence counts 1 (it shows as U+FFFD).
std::size_t Utf16Length(std::string_view utf8);

// Decodes the code point at text[pos] and advances pos past it (by 1 byte for malformed input).
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace Kelmir::Engine::Gfx
