// Timers and work for the service thread: the listener's service strand, which runs one piece of
// work at a time on whichever I/O thread is free. All game, lobby and REST logic runs there, so
// none of it needs locks. The listener provides the real implementation (asio timers); tests use
// ManualScheduler to step time without sleeping.
// Thread safety: Post may be called from any thread; After and Cancel only on the service thread.
#pragma once

#include <cstdint>
#include <functional>

namespace Kelmir::Server {

class Scheduler {
public:
    using TimerId = uint64_t;
    virtual ~Scheduler() = default;
    virtual void Post(std::function<void()> work) = 0;
    virtual TimerId After(int64_t milliseconds, std::function<void()> work) = 0;
    virtual void Cancel(TimerId id) = 0;
    // Milliseconds since the Unix epoch on the scheduler's clock (wall clock, or the manual one).
    virtual int64_t NowMs() const = 0;
};

}  // namespace Kelmir::Server
