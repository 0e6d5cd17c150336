// The engine's inbox for the main thread: workers (socket I/O, web requests, file reads) post
// completions here and the frame loop drains it once per frame, before the update hooks.
// Thread safety: Post from any thread; Drain only on the main thread.
#pragma once

#include <functional>

namespace Kelmir::Engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> work);
    // Runs everything queued so far, in order; work posted while draining waits for the next drain.
    // Returns how many items ran.
    static int Drain();
    static bool Empty();
};

}  // namespace Kelmir::Engine
