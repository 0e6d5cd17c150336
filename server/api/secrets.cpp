// OpenSSL-backed random values.
#include "server/api/secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/digest.h"

namespace Kelmir::Server::Secrets {

namespace {

void Fill(unsigned char* data, size_t size) {
    // Without a working generator no secret may be handed out at all.
    if (RAND_bytes(data, static_cast<int>(size)) != 1)
        throw std::runtime_error("random generator unavailable");
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> data(bytes);
    Fill(data.data(), data.size());
    return Digest::HexText(data.data(), data.size());
}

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

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Kelmir::Server::Secrets
