/*
 * Runs posted work and timers through Boost.Asio on one strand, so the callbacks of one scheduler
 * never overlap. Pending timers sit in a shared state that their handlers hold weakly; a handler
 * runs its work only if its entry is still there, so a cancelled timer stays silent. Posted work
 * has no such check and runs even if the scheduler is destroyed first.
 */
#include "server/net/asio_scheduler.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <unordered_map>

namespace Kelmir::Server {

namespace {

class AsioScheduler final : public Scheduler {
public:
    explicit AsioScheduler(ServiceStrand strand)
        : io_(std::move(strand)), state_(std::make_shared<State>()) {}
    ~AsioScheduler() override {
        for (auto& [id, timer] : state_->timers) timer->cancel();
        state_->timers.clear();
    }

    void Post(std::function<void()> work) override {
        asio::post(io_, [work = std::move(work)] { Guarded("posted work", work); });
    }

    TimerId After(int64_t milliseconds, std::function<void()> work) override {
        // Ids start at 1, which leaves 0 free to mean "no timer".
        TimerId id = ++state_->lastId;
        auto timer = std::make_shared<asio::steady_timer>(
            io_, std::chrono::milliseconds(std::max<int64_t>(0, milliseconds)));
        state_->timers[id] = timer;
        // A timer that expired while Cancel ran is already queued with success: it finds itself
        // gone from the map (or the scheduler gone) and does nothing.
        timer->async_wait([weak = std::weak_ptr<State>(state_), id, timer,
                           work = std::move(work)](const beast::error_code& ec) {
            if (ec) return;  // cancelled
            auto state = weak.lock();
            if (!state) return;
            auto it = state->timers.find(id);
            if (it == state->timers.end()) return;
            // Erased before the work runs, so the work may set new timers, and cancelling its own
            // id does nothing.
            state->timers.erase(it);
            Guarded("timer", work);
        });
        return id;
    }

    void Cancel(TimerId id) override {
        auto it = state_->timers.find(id);
        if (it == state_->timers.end()) return;
        it->second->cancel();
        state_->timers.erase(it);
    }

    int64_t NowMs() const override {
        // Wall-clock time, while the timers wait on the steady clock: a system clock change moves
        // NowMs but no deadline.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    std::unique_ptr<Scheduler> NewStrand() override {
        // Built on the executor beneath this strand; a strand wrapped around this one would still
        // run in turn with it.
        return std::make_unique<AsioScheduler>(asio::make_strand(io_.get_inner_executor()));
    }

private:
    // Touched only on the strand; timer handlers hold it weakly so they outlive the scheduler safely.
    struct State {
        TimerId lastId = 0;
        std::unordered_map<TimerId, std::shared_ptr<asio::steady_timer>> timers;
    };
    ServiceStrand io_;
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<Scheduler> NewAsioScheduler(ServiceStrand strand) {
    return std::make_unique<AsioScheduler>(std::move(strand));
}

}  // namespace Kelmir::Server
