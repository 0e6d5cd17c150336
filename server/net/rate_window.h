#pragma once

#include <chrono>

namespace Kelmir::Server {

// Counts events in the current one-second window; over the limit means the peer floods.
class RateWindow {
public:
    explicit RateWindow(int limit) : limit_(limit) {}
    bool Allow() {
        auto now = std::chrono::steady_clock::now();
        if (now - windowStart_ >= std::chrono::seconds(1)) {
            windowStart_ = now;
            count_ = 0;
        }
        return ++count_ <= limit_;
    }

private:
    int limit_;
    int count_ = 0;
    std::chrono::steady_clock::time_point windowStart_ = std::chrono::steady_clock::now();
};

}  // namespace Kelmir::Server
