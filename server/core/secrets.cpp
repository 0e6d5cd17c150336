// OpenSSL-backed random values and hashes.
#include "server/core/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Kelmir::Server::Secrets {

namespace {

// Makes random texts and digests on top of OpenSSL. Random bytes come through Fill, which throws
// when the generator fails, so no caller goes on with a half-filled buffer. Raw bytes leave as
// lowercase hex, two characters a byte: 0xA7 becomes "a7".
std::string Hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    return out;
}

void Fill(unsigned char* data, size_t size) {
    // Without a working generator no secret may be handed out at all.
    if (RAND_bytes(data, static_cast<int>(size)) != 1)
        throw std::runtime_error("random generator unavailable");
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> data(bytes);
    Fill(data.data(), data.size());
    return Hex(data.data(), data.size());
}

// Bytes 0 to 249 hold each last digit 25 times, so 137 gives '7'; 250 to 255 would favour 0 to 5.
std::string RandomDigits(int digits) {
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        unsigned char byte = 0;
        Fill(&byte, 1);
        if (byte >= 250) continue;  // reject the top so every digit is equally likely
        out.push_back(static_cast<char>('0' + byte % 10));
    }
    return out;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same count from both texts, so unequal lengths must be refused
    // first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Kelmir::Server::Secrets
