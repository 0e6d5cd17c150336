// The engine side of routines: the list of started routines, their waits and the resume phases.
// Engine-internal; components use Component::StartRoutine and the waits in routine.h.
// Thread safety: main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace Kelmir::Engine {

namespace Detail {

struct RoutineState {
    Routine::Handle top;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    std::weak_ptr<void> ownerAlive;
    RoutineWait::Kind wait = RoutineWait::Kind::NextFrame;
    double until = 0;
    std::function<bool()> condition;
    int64_t suspendFrame = 0;
    bool suspendedAtEndOfFrame = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

}  // namespace Detail

class RoutineScheduler {
public:
    static RoutineHandle Start(Routine routine, Component* owner);
    static void Stop(const std::weak_ptr<Detail::RoutineState>& state);
    static void StopAllOf(const Component* owner);
    static bool IsOwnedBy(const std::weak_ptr<Detail::RoutineState>& state, const Component* owner);
    // Resumes routines whose waits are over: `endOfFrame` selects WaitForEndOfFrame waits.
    static void Tick(bool endOfFrame);
    // Destroys every routine (App shutdown).
    static void Clear();
    static size_t Count();
};

}  // namespace Kelmir::Engine
