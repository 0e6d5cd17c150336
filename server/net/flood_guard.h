// Per-connection frame budget: a burst is allowed, a sustained rate above the limit is not.
// Thread safety: one owner thread (the service thread).
#pragma once

#include <algorithm>
#include <cstdint>

namespace Kelmir::Server {

class FloodGuard {
public:
    FloodGuard(double framesPerSecond = 50.0, double burst = 100.0)
        : rate(framesPerSecond), capacity(burst), tokens(burst) {}

    // Counts one frame at nowMs; false once the budget is spent.
    bool Allow(int64_t nowMs) {
        if (lastMs != 0 && nowMs > lastMs)
            tokens = std::min(capacity, tokens + (nowMs - lastMs) * rate / 1000.0);
        lastMs = nowMs;
        if (tokens < 1.0) return false;
        tokens -= 1.0;
        return true;
    }

private:
    double rate;
    double capacity;
    double tokens;
    int64_t lastMs = 0;
};

}  // namespace Kelmir::Server
