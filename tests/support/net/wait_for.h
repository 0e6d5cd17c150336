// Waiting helpers for network tests: pump the main-thread queue until a condition holds, with a
// watchdog so a test fails instead of hanging. Real time here only waits for I/O to be ready.
// Thread safety: main thread only.
#pragma once

#include <chrono>
#include <functional>

namespace Kelmir::Testing {

// Drains MainThreadQueue until pred() is true; false when the limit passes first.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Drains MainThreadQueue for the whole duration (to show that nothing more arrives).
void DrainFor(std::chrono::milliseconds duration);

}  // namespace Kelmir::Testing
