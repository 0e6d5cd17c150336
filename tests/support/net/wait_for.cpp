/*
 * Polls a condition after each drain of the main-thread queue, sleeping between rounds; DrainFor
 * reuses that loop.
 */
#include "tests/support/net/wait_for.h"

#include <thread>

#include "engine/core/main_thread_queue.h"

namespace Kelmir::Testing {

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Engine::MainThreadQueue::Drain();
        if (pred()) return true;
        // Checked after pred, so a zero limit still gets one drain and one check.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DrainFor(std::chrono::milliseconds duration) {
    WaitFor([] { return false; }, duration);
}

}  // namespace Kelmir::Testing
