// Animator: parameters, states and transitions.
#include "engine/anim/animator.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Engine {

// Builds a state machine description and runs it on an object. The controller holds parameters,
// states and transitions looked up by name, while each Animator keeps its own parameter values,
// current state and state time, so one controller can serve several animators. An evaluation step
// starts the default state if needed, advances time, takes at most one transition and then samples
// the current clip.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
}

AnimatorState& AnimatorController::AddState(std::string name, std::optional<AnimationClip> clip) {
    // The name is copied here because it is moved into the state below.
    if (states.empty()) defaultState = name;
    AnimatorState s;
    s.name = std::move(name);
    if (clip) s.clip = std::make_shared<const AnimationClip>(std::move(*clip));
    states.push_back(std::move(s));
    // The reference points into the states vector, so it is good only until another state is
    // added.
    return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
    transitions.push_back({std::move(from), std::move(to), std::move(conditions)});
    return transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to,
                                                              std::vector<AnimatorCondition> conditions) {
    // The empty source name is the mark by which Evaluate recognises an any-state transition.
    return AddTransition("", std::move(to), std::move(conditions));
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Gives the setters a writable slot, created on first use from the controller's default. An
// unknown name is logged once, then keeps its slot, so later writes to it are quiet.
float& Animator::Value(std::string_view name, AnimatorParameterType type) {
    auto it = values.find(name);
    if (it == values.end()) {
        const auto* p = controller ? controller->FindParameter(name) : nullptr;
        if (!p) Log::Warning("Animator: parameter \"" + std::string(name) + "\" does not exist");
        it = values.emplace(std::string(name), p ? p->defaultValue : 0.0f).first;
    }
    (void)type;
    return it->second;
}

// Reading creates no slot: a parameter never set follows the controller's default, and an unknown
// one reads as 0 without a warning.
float Animator::ValueOf(std::string_view name) const {
    auto it = values.find(name);
    if (it != values.end()) return it->second;
    const auto* p = controller ? controller->FindParameter(name) : nullptr;
    return p ? p->defaultValue : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    Value(name, AnimatorParameterType::Bool) = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    return ValueOf(name) != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    Value(name, AnimatorParameterType::Int) = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(ValueOf(name));
}
void Animator::SetFloat(std::string_view name, float value) {
    Value(name, AnimatorParameterType::Float) = value;
}
float Animator::GetFloat(std::string_view name) const {
    return ValueOf(name);
}
void Animator::SetTrigger(std::string_view name) {
    // The value stays 1 across frames until a transition spends it or ResetTrigger clears it.
    Value(name, AnimatorParameterType::Trigger) = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    Value(name, AnimatorParameterType::Trigger) = 0;
}

void Animator::EnsureStarted() {
    // Without a controller the flag stays false, so a controller assigned later still gets its
    // default state entered.
    if (started || !controller) return;
    started = true;
    if (const auto* s = controller->FindState(controller->defaultState)) Enter(*s);
}

// Restarts the state's clock and poses the object at the clip's start at once, without waiting for
// the next frame. Entering the current state again restarts it.
void Animator::Enter(const AnimatorState& state) {
    current = state.name;
    stateTime = 0;
    entered.push_back(state.name);
    if (state.clip && gameObject()) state.clip->SampleNormalized(*gameObject(), 0);
}

bool Animator::Play(std::string_view state) {
    // The default state must be entered before the requested one. Otherwise the next Evaluate
    // would enter it and replace the state asked for here.
    EnsureStarted();
    const auto* s = controller ? controller->FindState(state) : nullptr;
    if (!s) {
        Log::Warning("Animator: no state \"" + std::string(state) + "\"");
        return false;
    }
    Enter(*s);
    return true;
}

bool Animator::IsInState(std::string_view state) const {
    return current == state;
}
const std::string& Animator::CurrentStateName() const {
    return current;
}

// Counts on past 1 when the clip repeats: 1.25 seconds in a 0.5 second clip is 2.5. With no clip
// or no duration it returns plain seconds, so an exitTime is then compared with seconds.
float Animator::CurrentStateNormalizedTime() const {
    const auto* s = controller ? controller->FindState(current) : nullptr;
    if (!s || !s->clip || s->clip->duration <= 0) return stateTime;
    return stateTime / s->clip->duration;
}

// All conditions must hold, so an empty list passes and leaves the exit time as the only gate.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        float v = ValueOf(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    if (t.hasExitTime && CurrentStateNormalizedTime() < t.exitTime) return false;
    return true;
}

void Animator::Evaluate(float deltaTime) {
    EnsureStarted();
    if (!controller) return;
    const AnimatorState* state = controller->FindState(current);
    float stateSpeed = state ? state->speed : 1;
    // Time advances before the transitions are checked, so an exit time reached in this frame
    // already counts.
    stateTime += deltaTime * speed * stateSpeed;
    // Any-state transitions first, then the current state's.
    const AnimatorTransition* chosen = nullptr;
    // Pass 0 looks only at any-state transitions, pass 1 only at those leaving the current state.
    // The first match in either ends the search.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (const auto& t : controller->transitions) {
            bool any = t.from.empty();
            if (pass == 0 ? !any : (any || t.from != current)) continue;
            // A condition such as STATE equal to 0 stays true after its transition. Without this
            // test it would enter the same state every frame and hold its time at 0.
            if (any && t.to == current && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    // Only triggers named in the chosen transition's conditions are reset; other triggers stay set
    // for a later frame.
    if (chosen) {
        // Triggers the transition used are spent.
        for (const auto& c : chosen->conditions)
            if (const auto* p = controller->FindParameter(c.parameter);
                p && p->type == AnimatorParameterType::Trigger)
                values[c.parameter] = 0;
        if (const auto* next = controller->FindState(chosen->to)) {
            Enter(*next);
            // The sampling below must use the new state's clip, at the time 0 that Enter has just
            // set.
            state = next;
        }
    }
    if (state && state->clip && gameObject()) state->clip->SampleAt(*gameObject(), stateTime);
}

void Animator::Update() {
    Evaluate(Time::DeltaTime());
}

}  // namespace Kelmir::Engine
