/*
 * Hands work from other threads to the main one through a single deque, whose every access holds
 * queueMutex.
 */
#include "engine/core/main_thread_queue.h"

#include <deque>
#include <mutex>

namespace Kelmir::Engine {
namespace {
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    // The lock is released by now, so a work item may itself call Post without deadlocking on the
    // non-recursive mutex.
    for (auto& work : batch) work();
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::Empty() {
    std::lock_guard lock(queueMutex);
    return queue.empty();
}

}  // namespace Kelmir::Engine
