// Where the dice come from. Matches take the source as an interface so tests play a seeded,
// repeatable sequence while real matches draw from the operating system's secure generator.
// Thread safety: see each implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Kelmir::Server::Rules {

class DiceSource {
public:
    virtual ~DiceSource() = default;
    // A uniformly distributed value in [0, bound) for bound >= 1, without modulo bias; empty only
    // when the source has failed (a secure source that cannot reach the system generator).
    virtual std::optional<uint32_t> Uniform(uint32_t bound) = 0;

    // One die: 1..6.
    std::optional<int> RollDie();
    // Each face 1..6 `perFace` times, shuffled (Fisher-Yates over Uniform). Empty on failure.
    std::optional<std::vector<int>> ShuffledStack(int perFace);
};

}  // namespace Kelmir::Server::Rules
