// A repeatable dice source for tests, bots' self-play and the load tool: the same seed always gives
// the same values on every platform (own generator, no std distributions).
// Thread safety: one instance per thread; not shared.
#pragma once

#include <cstdint>

#include "server/rules/dice_source.h"

namespace Kelmir::Server::Rules {

class SeededDice final : public DiceSource {
public:
    explicit SeededDice(uint64_t seed) : state_(seed) {}
    std::optional<uint32_t> Uniform(uint32_t bound) override;

private:
    uint64_t Next();
    uint64_t state_;
};

}  // namespace Kelmir::Server::Rules
