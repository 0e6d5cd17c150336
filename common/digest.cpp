// SHA-256 through OpenSSL's one-shot and streaming digests.
#include "common/digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace Kelmir::Digest {

// Turns bytes into lower-case hex and makes SHA-256 digests, in one shot for bytes in memory or
// block by block for a file. Both digest functions finish through HexText, which splits a byte
// into two digits, so 0x4f becomes "4f".
std::string HexText(const unsigned char* bytes, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        text[2 * i] = Digits[bytes[i] >> 4];
        text[2 * i + 1] = Digits[bytes[i] & 0xF];
    }
    return text;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
    return HexText(digest, size);
}

std::string FileSha256Hex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
    char buffer[1 << 16];
    // The last block is usually short: read then fails but gcount is positive, so it is still
    // hashed. A file of 70000 bytes gives 65536, then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1) return "";
    if (in.bad()) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1) return "";
    return HexText(digest, size);
}

}  // namespace Kelmir::Digest
