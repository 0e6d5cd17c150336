// Fair dice: HMAC-SHA-256 over the seeds and the draw number, reduced by rejection. The HMAC key
// states are prepared once per match, so a draw costs two short hashes and nothing else.
#include "server/rules/fair_dice.h"

#include <openssl/evp.h>

#include <cstring>

#include "common/digest.h"

namespace Kelmir::Server::Rules {

namespace {

// Turns a draw number into a bounded value: Uniform asks Derive for the next number, Derive builds
// the message and reads the bytes of the code, and Code computes that code from the key states
// held in Keyed. Derive depends only on the seeds and the number, so an earlier draw can be
// recomputed without moving the sequence. Code overwrites the shared work context, so even const
// calls on one instance must not overlap.
constexpr size_t BlockSize = 64;  // SHA-256's

}  // namespace

// RFC 2104: H((K ^ opad) || H((K ^ ipad) || message)), with the key blocks hashed ahead.
struct FairDice::Keyed {
    EVP_MD_CTX* inner = EVP_MD_CTX_new();
    EVP_MD_CTX* outer = EVP_MD_CTX_new();
    EVP_MD_CTX* work = EVP_MD_CTX_new();
    bool ready = false;

    explicit Keyed(std::string_view key) {
        if (!inner || !outer || !work) return;
        unsigned char block[BlockSize] = {};
        // A key longer than a block is replaced by its 32-byte hash. A shorter one is copied as it
        // is, and the zero fill of block pads it to 64 bytes; a 64-digit hex seed fits exactly.
        if (key.size() > BlockSize) {
            unsigned int size = 0;
            if (EVP_Digest(key.data(), key.size(), block, &size, EVP_sha256(), nullptr) != 1) return;
        } else {
            std::memcpy(block, key.data(), key.size());
        }
        unsigned char ipad[BlockSize], opad[BlockSize];
        for (size_t i = 0; i < BlockSize; ++i) {
            ipad[i] = block[i] ^ 0x36;
            opad[i] = block[i] ^ 0x5c;
        }
        ready = EVP_DigestInit_ex(inner, EVP_sha256(), nullptr) == 1 &&
                EVP_DigestUpdate(inner, ipad, BlockSize) == 1 &&
                EVP_DigestInit_ex(outer, EVP_sha256(), nullptr) == 1 &&
                EVP_DigestUpdate(outer, opad, BlockSize) == 1;
        OPENSSL_cleanse(block, sizeof block);
        OPENSSL_cleanse(ipad, sizeof ipad);
        OPENSSL_cleanse(opad, sizeof opad);
    }
    ~Keyed() {
        EVP_MD_CTX_free(inner);
        EVP_MD_CTX_free(outer);
        EVP_MD_CTX_free(work);
    }
};

FairDice::FairDice(std::string serverSeed, std::vector<std::string> clientSeeds)
    : keyed_(std::make_unique<Keyed>(serverSeed)) {
    // The initializer list has already hashed the seed into keyed_, so this copy of the text is no
    // longer needed.
    OPENSSL_cleanse(serverSeed.data(), serverSeed.size());
    for (const std::string& seed : clientSeeds) prefix_ += seed + ":";
}

FairDice::~FairDice() = default;

bool FairDice::Code(std::string_view message, Digest& out) const {
    if (!keyed_->ready) return false;
    unsigned char innerDigest[32];
    unsigned int size = 0;
    EVP_MD_CTX* work = keyed_->work;
    // Working on a copy leaves the prepared inner and outer states unchanged for the next draw.
    return EVP_MD_CTX_copy_ex(work, keyed_->inner) == 1 &&
           EVP_DigestUpdate(work, message.data(), message.size()) == 1 &&
           EVP_DigestFinal_ex(work, innerDigest, &size) == 1 &&
           EVP_MD_CTX_copy_ex(work, keyed_->outer) == 1 &&
           EVP_DigestUpdate(work, innerDigest, sizeof innerDigest) == 1 &&
           EVP_DigestFinal_ex(work, out.data(), &size) == 1;
}

std::optional<uint32_t> FairDice::Derive(uint64_t number, uint32_t bound) const {
    if (bound == 0) return std::nullopt;
    const std::string message = prefix_ + std::to_string(number);
    const bool bytes = bound <= 256;
    const uint64_t range = bytes ? 256 : uint64_t{1} << 32;
    // Values from limit up would favour the low results, so they are rejected: 256 % 6 is 4, which
    // leaves 252 byte values, 42 for each face.
    const uint64_t limit = range - range % bound;
    Digest code{};
    for (uint64_t round = 0;; ++round) {
        if (!Code(round == 0 ? message : message + ":" + std::to_string(round), code)) return std::nullopt;
        const size_t step = bytes ? 1 : 4;
        for (size_t i = 0; i + step <= code.size(); i += step) {
            uint64_t value = 0;
            for (size_t j = 0; j < step; ++j) value = value << 8 | code[i + j];
            if (value < limit) return static_cast<uint32_t>(value % bound);
        }
    }
}

std::optional<uint32_t> FairDice::Uniform(uint32_t bound) {
    // The count moves only on success, so a failed draw leaves its number to be tried again.
    auto value = Derive(draws_ + 1, bound);
    if (value) ++draws_;
    return value;
}

std::optional<std::string> FairDice::NewServerSeed(DiceSource& source) {
    unsigned char bytes[32];
    for (unsigned char& byte : bytes) {
        const auto value = source.Uniform(256);
        if (!value) return std::nullopt;
        byte = static_cast<unsigned char>(*value);
    }
    std::string seed = Kelmir::Digest::HexText(bytes, sizeof bytes);
    OPENSSL_cleanse(bytes, sizeof bytes);
    return seed;
}

std::string FairDice::Commitment(std::string_view serverSeed) {
    return Kelmir::Digest::Sha256Hex(serverSeed);
}

bool FairDice::IsValidClientSeed(std::string_view seed) {
    if (seed.empty() || seed.size() > 64) return false;
    for (char c : seed) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace Kelmir::Server::Rules
