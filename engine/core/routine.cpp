/*
 * Steps coroutines across frames. Start takes over a coroutine's frame, lists its state and
 * resumes it at once; awaiting a wait records in that state what to wait for, and Tick later asks
 * WaitIsOver and resumes the routines whose wait has ended. Nested routines share the state of the
 * outermost one: its top is the outermost frame, its leaf the innermost coroutine to resume. The
 * list holds states by shared pointer and handles hold weak ones, so a handle does not keep an
 * ended routine alive.
 */
#include "engine/core/routine.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace Kelmir::Engine {
namespace {

using Detail::RoutineState;

// Waits compare clocks that are sums of float steps; a tiny tolerance makes "1 s" mean the frame
// at which 60 steps of 1/60 have passed, not one frame later.
constexpr double TimeEpsilon = 1e-6;

std::vector<std::shared_ptr<RoutineState>>& Routines() {
    static std::vector<std::shared_ptr<RoutineState>> routines;
    return routines;
}

std::string OwnerName(const RoutineState& s) {
    // The token is tested before the raw owner pointer is used, since that pointer dangles once
    // the component is freed.
    if (s.ownerAlive.expired() || !s.owner) return "a destroyed component";
    return std::string(s.owner->TypeName());
}

void DestroyFrame(RoutineState& s) {
    // Set before the frame is destroyed: destructors of the routine's locals may call Stop or
    // IsRunning and must find it ended.
    s.finished = true;
    s.condition = nullptr;
    if (s.top) {
        // Emptying top first means a nested call cannot destroy the same frame twice. Destroying
        // the outermost frame also destroys the nested Routine objects in it, and with them their
        // frames.
        auto top = std::exchange(s.top, {});
        top.destroy();
    }
    s.leaf = {};
}

// Runs the routine until it waits again or ends; then applies a stop asked for meanwhile.
void Resume(RoutineState& s) {
    if (s.finished || !s.leaf) return;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    // Tests top rather than leaf, because a nested routine that ends passes control straight to
    // its parent within the same resume.
    if (s.top && s.top.done()) {
        if (auto error = s.top.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("Routine of " + OwnerName(s) + " stopped by an exception: " + e.what());
            } catch (...) {
                Log::Error("Routine of " + OwnerName(s) + " stopped by an exception");
            }
        }
        DestroyFrame(s);
    } else if (s.stopRequested) {
        DestroyFrame(s);
    }
}

// Decides whether a routine may go on in this pass. End-of-frame waits end only in the
// end-of-frame pass, all others only in the ordinary one.
bool WaitIsOver(RoutineState& s, bool endOfFrame) {
    using Kind = RoutineWait::Kind;
    const int64_t frame = Time::FrameCount();
    if (s.wait == Kind::EndOfFrame) {
        if (!endOfFrame) return false;
        // A wait begun during frame 10's update ends at the end of frame 10; one begun in that
        // end-of-frame phase ends at the end of frame 11, so a loop on this wait runs once per
        // frame.
        return !s.suspendedAtEndOfFrame || frame > s.suspendFrame;
    }
    // This comes before the switch so that a condition is not called on the frame in which the
    // wait began.
    if (endOfFrame || frame <= s.suspendFrame) return false;
    switch (s.wait) {
        case Kind::NextFrame:
            return true;
        case Kind::GameSeconds:
            return Time::CurrentTime() + TimeEpsilon >= s.until;
        case Kind::RealSeconds:
            return Time::UnscaledTime() + TimeEpsilon >= s.until;
        case Kind::Until:
        case Kind::While: {
            bool value = s.condition ? s.condition() : true;
            return s.wait == Kind::Until ? value : !value;
        }
        case Kind::EndOfFrame:
            return false;
    }
    return true;
}

}  // namespace

// ---- Routine ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine goes on directly in its parent, without waiting for a frame. The outermost
    // has no continuation, and the no-op coroutine returns control to Resume.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

// Makes the child the leaf, so that later ticks resume it and not the parent, then starts it at
// once by returning its handle.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().root = parent.promise().root;
    child.promise().continuation = parent;
    if (auto* root = parent.promise().root) root->leaf = child;
    return child;
}

void Routine::Awaiter::await_resume() {
    // Raises the child's exception at the parent's co_await, where the parent can catch it;
    // uncaught, it climbs to the outermost promise and Resume logs it.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    // Frees a frame that was never started or that ran nested; after Release the handle is empty
    // and the scheduler owns the frame.
    if (handle) handle.destroy();
}

// ---- Waits ----

void RoutineWait::await_suspend(Routine::Handle h) {
    RoutineState* root = h.promise().root;
    if (!root) return;
    // Set again on each wait, since the leaf may still name a nested routine that has ended.
    root->leaf = h;
    root->wait = kind;
    root->suspendFrame = Time::FrameCount();
    auto* app = App::Instance();
    root->suspendedAtEndOfFrame = app && app->Phase() == FramePhase::EndOfFrame;
    // Moved into the state so that Tick can poll it without resuming the coroutine.
    root->condition = std::move(condition);
    // The deadline counts from the moment of suspension, not from when the wait object was made: 3
    // seconds awaited at time 12 end at 15.
    if (kind == Kind::GameSeconds) root->until = Time::CurrentTime() + seconds;
    if (kind == Kind::RealSeconds) root->until = Time::UnscaledTime() + seconds;
}

RoutineWait NextFrame() {
    return RoutineWait{RoutineWait::Kind::NextFrame, 0, nullptr};
}
RoutineWait WaitForSeconds(double seconds) {
    return RoutineWait{RoutineWait::Kind::GameSeconds, seconds, nullptr};
}
RoutineWait WaitForSecondsRealtime(double seconds) {
    return RoutineWait{RoutineWait::Kind::RealSeconds, seconds, nullptr};
}
RoutineWait WaitUntil(std::function<bool()> condition) {
    return RoutineWait{RoutineWait::Kind::Until, 0, std::move(condition)};
}
RoutineWait WaitWhile(std::function<bool()> condition) {
    return RoutineWait{RoutineWait::Kind::While, 0, std::move(condition)};
}
RoutineWait WaitForEndOfFrame() {
    return RoutineWait{RoutineWait::Kind::EndOfFrame, 0, nullptr};
}

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const {
    auto s = state.lock();
    // A routine asked to stop counts as ended even while its code still runs up to the next
    // suspension.
    return s && !s->finished && !s->stopRequested;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    auto s = target.lock();
    return !s || s->finished || s->stopRequested;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    auto weak = target;
    // Waiting on a handle becomes a polled condition. It captures the weak pointer, so the waiter
    // does not keep the other routine's state alive.
    RoutineWait wait{RoutineWait::Kind::Until, 0, [weak] { return !RoutineHandle(weak).IsRunning(); }};
    wait.await_suspend(h);
}

// ---- RoutineScheduler ----

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto top = routine.Release();
    if (!top) return {};
    auto state = std::make_shared<RoutineState>();
    state->top = top;
    state->leaf = top;
    state->owner = owner;
    if (owner) state->ownerAlive = owner->AliveToken();
    // The coroutine is created suspended, so this is in place before its first co_await, which
    // finds the state through it.
    top.promise().root = state.get();
    // Listed before the first run so that StopAllOf can find the routine if its own code stops the
    // owner's routines.
    Routines().push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const std::weak_ptr<RoutineState>& weak) {
    auto s = weak.lock();
    if (!s || s->finished) return;
    if (s->running) {
        // Stopping itself (directly or through its owner): the frame goes once it suspends.
        s->stopRequested = true;
        return;
    }
    DestroyFrame(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // Works on a copy because destroying a frame runs destructors that may start routines and so
    // change the list.
    auto snapshot = Routines();
    for (auto& s : snapshot)
        if (s->owner == owner && !s->finished) Stop(s);
}

bool RoutineScheduler::IsOwnedBy(const std::weak_ptr<RoutineState>& weak, const Component* owner) {
    auto s = weak.lock();
    return s && s->owner == owner;
}

void RoutineScheduler::Tick(bool endOfFrame) {
    auto& all = Routines();
    // Routines started during this pass are appended and wait for a later frame anyway.
    const size_t count = all.size();
    // The size is tested again each time because a resumed routine may call Clear and empty the
    // list.
    for (size_t i = 0; i < count && i < all.size(); ++i) {
        // A shared copy, not a reference: a routine started meanwhile can reallocate the vector,
        // and Clear can drop the entry.
        auto s = all[i];
        if (s->finished || s->running) continue;
        if (s->ownerAlive.expired()) {
            DestroyFrame(*s);
            continue;
        }
        bool over = false;
        try {
            over = WaitIsOver(*s, endOfFrame);
        } catch (const std::exception& e) {
            Log::Error("Routine of " + OwnerName(*s) + ": wait condition raised: " + e.what());
            DestroyFrame(*s);
            continue;
        } catch (...) {
            Log::Error("Routine of " + OwnerName(*s) + ": wait condition raised an exception");
            DestroyFrame(*s);
            continue;
        }
        if (over) {
            s->condition = nullptr;
            Resume(*s);
        }
    }
    // Ended routines are removed only after the loop, so that indexes stay valid during the pass.
    std::erase_if(all, [](const auto& s) { return s->finished; });
}

void RoutineScheduler::Clear() {
    // The list is emptied before frames are destroyed, so destructors that reach the scheduler do
    // not see the old entries.
    auto snapshot = std::move(Routines());
    Routines().clear();
    for (auto& s : snapshot)
        if (!s->running) DestroyFrame(*s);
}

// Ended routines stay listed until the end of a Tick, so they are skipped here.
size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& s : Routines())
        if (!s->finished) ++n;
    return n;
}

}  // namespace Kelmir::Engine
