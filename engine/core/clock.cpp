/*
 * Holds one process-wide clock state that BeginFrame advances once per frame and the Time
 * accessors read. Scaled time also feeds an accumulator, from which whole fixed steps are taken
 * while the remainder carries over to later frames.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>

namespace Kelmir::Engine {
namespace {

struct ClockState {
    float delta = 0;
    float unscaledDelta = 0;
    double time = 0;
    double unscaledTime = 0;
    int64_t frames = 0;
    float timeScale = 1;
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    double fixedAccumulator = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

float Time::DeltaTime() {
    return State().delta;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDelta;
}
double Time::CurrentTime() {
    return State().time;
}
double Time::UnscaledTime() {
    return State().unscaledTime;
}
int64_t Time::FrameCount() {
    return State().frames;
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return State().fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // BeginFrame divides by this value, so zero and negative steps are ignored.
    if (seconds > 0) State().fixedDelta = seconds;
}
float Time::MaximumDeltaTime() {
    return State().maximumDelta;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) State().maximumDelta = seconds;
}

int Clock::BeginFrame(double unscaledDelta) {
    auto& s = State();
    unscaledDelta = std::max(0.0, unscaledDelta);
    const double scaled = unscaledDelta * s.timeScale;
    ++s.frames;
    s.unscaledDelta = static_cast<float>(unscaledDelta);
    s.delta = static_cast<float>(scaled);
    s.unscaledTime += unscaledDelta;
    s.time += scaled;
    // The cap limits only the fixed steps, not game time: a 2 s stall at scale 1 advances time by
    // 2 s but, with the defaults, owes just 16 steps.
    s.fixedAccumulator += std::min(scaled, static_cast<double>(s.maximumDelta));
    // The tolerance keeps 0.1 s of frames worth exactly five steps of 0.02 s.
    const double steps = std::floor((s.fixedAccumulator + 1e-9) / s.fixedDelta);
    // The tolerance can count a step slightly early, which would leave a tiny negative remainder
    // without the clamp.
    s.fixedAccumulator = std::max(0.0, s.fixedAccumulator - steps * s.fixedDelta);
    return static_cast<int>(steps);
}

void Clock::Reset() {
    auto& s = State();
    // Also restores the time scale, fixed step and maximum delta to their defaults.
    s = ClockState{};
}

}  // namespace Kelmir::Engine
