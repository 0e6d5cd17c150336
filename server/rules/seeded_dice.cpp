// SplitMix64: small, fast and identical everywhere, which is all repeatable test dice need.
#include "server/rules/seeded_dice.h"

namespace Kelmir::Server::Rules {

uint64_t SeededDice::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<uint32_t> SeededDice::Uniform(uint32_t bound) {
    if (bound == 0) return std::nullopt;
    // Reject the top sliver of the range that would make low values more likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t value = Next();
    while (value >= limit) value = Next();
    return static_cast<uint32_t>(value % bound);
}

}  // namespace Kelmir::Server::Rules
