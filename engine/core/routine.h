// Routines: C++20 coroutines that resume across frames, owned by a Component.
//
//   Routine UIToast::HideTimer() {
//       co_await WaitForSeconds(3);
//       anims->Play("UIHideToast");
//   }
//   hideRoutine = StartRoutine(HideTimer());
//
// A routine runs at once up to its first co_await, then resumes in the routine phase of later
// frames (after Update, before LateUpdate). Every wait lasts at least until the next frame:
//   NextFrame()                 the next frame
//   WaitForSeconds(s)           the first frame whose game time (scaled) is at or past start + s
//   WaitForSecondsRealtime(s)   the same on unscaled time
//   WaitUntil(pred)/WaitWhile   the first frame on which pred() is true / false (checked once per
//                               frame from the next frame on)
//   WaitForEndOfFrame()         the end-of-frame phase (after drawing)
//   co_await OtherRoutine()     runs the other routine inside this one and continues when it ends
//   co_await handle             waits until a started routine has ended
// A routine stops when its owner is disabled, deactivated or destroyed, or on StopRoutine; its
// frame (with every local and nested routine) is destroyed then, and it never resumes. An
// exception escaping a routine is logged and ends it.
// Thread safety: main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Kelmir::Engine {

class Component;

namespace Detail {
struct RoutineState;
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Detail::RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine runs it as a part of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    Awaiter operator co_await() && noexcept { return Awaiter{handle}; }

    // For the scheduler: hands over the frame.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Names one started routine. Empty when the routine was never started or has ended or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineState> state) : state(std::move(state)) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { state.reset(); }
    const std::weak_ptr<Detail::RoutineState>& State() const { return state; }

    struct Awaiter {
        std::weak_ptr<Detail::RoutineState> target;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state}; }

private:
    std::weak_ptr<Detail::RoutineState> state;
};

// The waits a routine can co_await.
class RoutineWait {
public:
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, While, EndOfFrame };

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

RoutineWait NextFrame();
RoutineWait WaitForSeconds(double seconds);
RoutineWait WaitForSecondsRealtime(double seconds);
RoutineWait WaitUntil(std::function<bool()> condition);
RoutineWait WaitWhile(std::function<bool()> condition);
RoutineWait WaitForEndOfFrame();

}  // namespace Kelmir::Engine
