// Random secrets: session and game tokens, one-time codes, upload names (stored only as their
// SHA-256, `Digest::Sha256Hex`).
// Thread safety: every function may be called from any thread.
#pragma once

#include <string>
#include <string_view>

namespace Kelmir::Server::Secrets {

// bytes random bytes from the OS generator, as lower-case hex (2 * bytes characters).
std::string RandomHex(size_t bytes);
// A uniformly random code of the given number of decimal digits (leading zeros kept).
std::string RandomDigits(int digits);
// Comparison that takes the same time wherever the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Kelmir::Server::Secrets
