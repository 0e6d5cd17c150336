// The frame clock: game time (scaled by Time::TimeScale) and real time (unscaled) as the frame
// loop advances them, read by everything through the static Time accessors. The App advances it
// from the system clock in the program and by chosen steps in tests (App::StepFrames), so nothing
// depends on wall time unless the program runs for real.
// Thread safety: main thread only.
#pragma once

#include <cstdint>

namespace Kelmir::Engine {

class Time {
public:
    // Seconds of game time since the previous frame (scaled), and of real time (unscaled).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Game time at the start of this frame: the sum of all scaled frame deltas so far.
    static double CurrentTime();
    // Real time at the start of this frame: the sum of all unscaled frame deltas so far.
    static double UnscaledTime();
    // Frames started so far (1 during the first frame).
    static int64_t FrameCount();

    // 1 runs game time at real speed, 0 pauses it (routines on real time still run).
    static float TimeScale();
    static void SetTimeScale(float scale);

    // The fixed step (physics step) of FixedUpdate, in game seconds; 0.02 by default.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Upper bound of game time that fixed steps catch up in one frame (1/3 s by default), so a
    // long stall does not turn into hundreds of steps.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

// The state behind Time; only the App moves it.
class Clock {
public:
    // Starts a frame that follows `unscaledDelta` seconds of real time. Returns the number of
    // fixed steps this frame owes.
    static int BeginFrame(double unscaledDelta);
    static void Reset();
};

}  // namespace Kelmir::Engine
