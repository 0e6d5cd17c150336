// A Scheduler whose clock only moves when told to: tests and the load tool step time with Advance()
// instead of sleeping, and timers fire in deadline order (ties in the order they were set).
// Thread safety: Post may be called from any thread; everything else on the one thread that steps it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "server/net/scheduler.h"

namespace Kelmir::Server {

class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(int64_t startMs = 1'700'000'000'000) : nowMs(startMs) {}

    void Post(std::function<void()> work) override {
        std::lock_guard lock(postedMutex);
        posted.push_back(std::move(work));
    }

    TimerId After(int64_t milliseconds, std::function<void()> work) override {
        TimerId id = ++lastId;
        timers.emplace(Key{nowMs + (milliseconds < 0 ? 0 : milliseconds), id}, std::move(work));
        return id;
    }

    void Cancel(TimerId id) override {
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->first.second == id) {
                timers.erase(it);
                return;
            }
        }
    }

    int64_t NowMs() const override { return nowMs; }

    // Runs posted work, then every timer due within the next `milliseconds`, moving the clock to
    // each deadline in turn so a timer sees the time it was due at. Work that timers post or set
    // (due within the window) runs in the same call.
    void Advance(int64_t milliseconds) {
        const int64_t target = nowMs + (milliseconds < 0 ? 0 : milliseconds);
        RunPosted();
        while (!timers.empty() && timers.begin()->first.first <= target) {
            auto node = timers.extract(timers.begin());
            nowMs = node.key().first;
            node.mapped()();
            RunPosted();
        }
        nowMs = target;
    }

    // Runs what is due now without moving the clock.
    void RunDue() { Advance(0); }

    // Runs posted work only (and what it posts in turn): no timer fires, even one due now.
    void RunPosted() {
        for (;;) {
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(postedMutex);
                batch.swap(posted);
            }
            if (batch.empty()) return;
            for (auto& work : batch) work();
        }
    }

    size_t PendingTimers() const { return timers.size(); }

private:
    using Key = std::pair<int64_t, TimerId>;

    int64_t nowMs;
    TimerId lastId = 0;
    std::map<Key, std::function<void()>> timers;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
};

}  // namespace Kelmir::Server
