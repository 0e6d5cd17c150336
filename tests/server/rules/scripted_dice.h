// Test dice that hand out a queue of chosen faces, and fail once the queue is empty, so a test
// can put any roll exactly where it wants it and see how the rules cope with a broken source.
#pragma once

#include <deque>
#include <initializer_list>

#include "server/rules/dice_source.h"

namespace Kelmir::Server::Rules::Testing {

class ScriptedDice final : public DiceSource {
public:
    ScriptedDice() = default;
    ScriptedDice(std::initializer_list<int> faces) : faces_(faces) {}
    void Push(int face) { faces_.push_back(face); }
    size_t Left() const { return faces_.size(); }

    // Only dice rolls are scripted (bound 6); anything else is a failure.
    std::optional<uint32_t> Uniform(uint32_t bound) override {
        if (bound != 6 || faces_.empty()) return std::nullopt;
        const int face = faces_.front();
        faces_.pop_front();
        return static_cast<uint32_t>(face - 1);
    }

private:
    std::deque<int> faces_;
};

}  // namespace Kelmir::Server::Rules::Testing
