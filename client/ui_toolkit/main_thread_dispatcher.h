// MainThreadDispatcher: lets any thread hand an action to the main thread and wait for it.
// The queue is process-wide; the dispatcher's scene object runs the queued actions each frame in
// Update, in the order they were queued. Actions queued while it runs wait for the next frame.
// Thread safety: RunOnMainThread from any thread; the component lives on the main thread.
#pragma once

#include <functional>
#include <future>

#include "engine/core/component.h"

namespace Kelmir::Extensions {

class MainThreadDispatcher : public Engine::Component {
    ENGINE_REFS(MainThreadDispatcher)

public:
    // Queues `action`; the returned task completes once it ran on the main thread, or fails with
    // the exception it raised.
    static std::shared_future<void> RunOnMainThread(std::function<void()> action);
    // Runs what is queued now; returns how many actions ran. Update calls it every frame.
    static int RunPending();

protected:
    void Update() override;
};

}  // namespace Kelmir::Extensions
