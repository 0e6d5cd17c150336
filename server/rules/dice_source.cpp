// Helpers shared by every dice source.
#include "server/rules/dice_source.h"

#include <utility>

namespace Kelmir::Server::Rules {

// Both helpers draw through the virtual Uniform and pass its failure on as an empty result, so a
// caller never gets a partly shuffled stack.
std::optional<int> DiceSource::RollDie() {
    const auto value = Uniform(6);
    if (!value) return std::nullopt;
    return static_cast<int>(*value) + 1;
}

std::optional<std::vector<int>> DiceSource::ShuffledStack(int perFace) {
    if (perFace < 0) return std::nullopt;
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(perFace) * 6);
    for (int face = 1; face <= 6; ++face) {
        for (int i = 0; i < perFace; ++i) stack.push_back(face);
    }
    // Each pass settles slot i - 1 with a pick from the first i values, itself included; leaving
    // it out would skew the shuffle.
    for (size_t i = stack.size(); i > 1; --i) {
        const auto j = Uniform(static_cast<uint32_t>(i));
        if (!j) return std::nullopt;
        std::swap(stack[i - 1], stack[*j]);
    }
    return stack;
}

}  // namespace Kelmir::Server::Rules
