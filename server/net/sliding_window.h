// Counts events over a sliding window: no stretch of windowMs, wherever it starts, holds more than
// the limit (a fixed window lets twice the limit through around its edge).
// Thread safety: none; one owner.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>

namespace Kelmir::Server {

class SlidingWindow {
public:
    // 0 when one more event fits now, else how long until it does.
    int64_t WaitMs(int64_t nowMs, int64_t windowMs, int limit) {
        Forget(nowMs, windowMs);
        if (limit <= 0) return windowMs;
        if (static_cast<int>(times_.size()) < limit) return 0;
        const int64_t oldest = times_[times_.size() - static_cast<size_t>(limit)];
        return std::max<int64_t>(1, oldest + windowMs - nowMs);
    }
    void Add(int64_t nowMs) { times_.push_back(nowMs); }
    // Whether nothing inside the window is left (the owner may drop this counter).
    bool Idle(int64_t nowMs, int64_t windowMs) {
        Forget(nowMs, windowMs);
        return times_.empty();
    }

private:
    void Forget(int64_t nowMs, int64_t windowMs) {
        while (!times_.empty() && nowMs - times_.front() >= windowMs) times_.pop_front();
    }
    std::deque<int64_t> times_;
};

}  // namespace Kelmir::Server
