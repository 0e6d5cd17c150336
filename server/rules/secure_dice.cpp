// Secure dice: system randomness, rejection sampling for an even spread.
#include "server/rules/secure_dice.h"

#include <openssl/rand.h>

#include <cstdio>

namespace Kelmir::Server::Rules {

namespace {

bool FromUrandom(unsigned char* out, size_t size) {
    std::FILE* file = std::fopen("/dev/urandom", "rb");
    if (!file) return false;
    const bool ok = std::fread(out, 1, size, file) == size;
    std::fclose(file);
    return ok;
}

std::optional<uint32_t> Random32() {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1 && !FromUrandom(bytes, sizeof bytes)) return std::nullopt;
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::optional<uint32_t> SecureDice::Uniform(uint32_t bound) {
    if (bound == 0) return std::nullopt;
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % bound;
    // Each draw is accepted with probability above one half, so this ends quickly.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto value = Random32();
        if (!value) return std::nullopt;
        if (*value < limit) return static_cast<uint32_t>(*value % bound);
    }
    return std::nullopt;
}

}  // namespace Kelmir::Server::Rules
