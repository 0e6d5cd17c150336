// Digests and hex, the same on the client and the service: token hashes, the fair-dice
// commitment, an update package's checksum.
// Thread safety: every function may be called from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kelmir::Digest {

// The bytes as lower-case hex, two digits a byte.
std::string HexText(const unsigned char* bytes, std::size_t size);
// SHA-256 of the bytes as 64 lower-case hex digits; "" when no digest could be made.
std::string Sha256Hex(std::string_view bytes);
// SHA-256 of a file's content, read in blocks; "" when the file cannot be read.
std::string FileSha256Hex(const std::filesystem::path& file);

}  // namespace Kelmir::Digest
