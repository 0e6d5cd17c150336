// Timers and work for one strand: one piece of work at a time, in the order it was posted, on
// whichever I/O thread is free. The listener's service strand runs the REST, lobby and game server
// logic; each game room runs on a strand of its own (NewStrand), so rooms play at once on several
// cores while none of their code needs locks. The listener provides the real implementation (asio
// timers); tests use ManualScheduler to step time without sleeping.
// Thread safety: Post and NewStrand may be called from any thread; After and Cancel only on the
// scheduler's own strand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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
    // A scheduler on another strand of the same threads and clock: its work never runs beside its
    // own other work, but may run beside this one's. Destroy it on its own strand (or once serving
    // has ended); its pending timers are cancelled then. Without threads of its own a scheduler
    // hands out one that runs on itself.
    virtual std::unique_ptr<Scheduler> NewStrand();
};

// A strand that is its parent's: for schedulers with one thread (the manual clock of tests).
class SameStrand final : public Scheduler {
public:
    explicit SameStrand(Scheduler& parent) : parent(parent) {}
    void Post(std::function<void()> work) override { parent.Post(std::move(work)); }
    TimerId After(int64_t milliseconds, std::function<void()> work) override {
        return parent.After(milliseconds, std::move(work));
    }
    void Cancel(TimerId id) override { parent.Cancel(id); }
    int64_t NowMs() const override { return parent.NowMs(); }
    std::unique_ptr<Scheduler> NewStrand() override { return std::make_unique<SameStrand>(parent); }

private:
    Scheduler& parent;
};

inline std::unique_ptr<Scheduler> Scheduler::NewStrand() {
    return std::make_unique<SameStrand>(*this);
}

}  // namespace Kelmir::Server
