/*
 * Pairs each action with a promise in one mutex-guarded queue and hands the caller a shared
 * future. Update drains the queue through RunPending, which settles every promise with success or
 * with the exception its action threw.
 */
#include "client/ui_toolkit/main_thread_dispatcher.h"

#include <deque>
#include <mutex>

namespace Kelmir::Extensions {
namespace {

struct Task {
    std::function<void()> action;
    std::promise<void> done;
};

std::mutex tasksMutex;
std::deque<Task> tasks;

}  // namespace

std::shared_future<void> MainThreadDispatcher::RunOnMainThread(std::function<void()> action) {
    Task task{std::move(action), {}};
    auto future = task.done.get_future().share();
    std::lock_guard lock(tasksMutex);
    tasks.push_back(std::move(task));
    return future;
}

int MainThreadDispatcher::RunPending() {
    // Only what is queued now: an action that queues another cannot keep the frame from ending.
    std::deque<Task> batch;
    {
        // The lock covers only the swap. Actions then run without it, so one may call
        // RunOnMainThread without deadlocking on this non-recursive mutex.
        std::lock_guard lock(tasksMutex);
        batch.swap(tasks);
    }
    for (auto& task : batch) {
        try {
            if (task.action) task.action();
            task.done.set_value();
        } catch (...) {
            task.done.set_exception(std::current_exception());
        }
    }
    return static_cast<int>(batch.size());
}

void MainThreadDispatcher::Update() {
    RunPending();
}

}  // namespace Kelmir::Extensions
