// Animator: a state machine with named parameters (bool, int, float, trigger) and named states,
// each optionally playing a clip on the object's subtree. Transitions go from a state (or from
// any state) to another when all their conditions hold, optionally only after the state has
// played `exitTime` of its clip. Transitions are checked in Update, in the order they were
// added (any-state ones first), at most one per frame; a trigger is used up by the transition
// it fires. Controllers are shared by copies of the object (templates).
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("STATE", AnimatorParameterType::Int, -1);
//   c->AddState("Idle"); c->AddState("RollAnim", rollClip);
//   c->AddAnyStateTransition("RollAnim", {{"STATE", AnimatorConditionMode::Equals, 0}});
//   animator->controller = c; animator->SetInteger("STATE", 0);  // next frame: IsInState("RollAnim")
// Thread safety: main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace Kelmir::Engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
enum class AnimatorConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
};

class AnimatorController {
public:
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    // The first state added is the default one.
    AnimatorState& AddState(std::string name, std::optional<AnimationClip> clip = std::nullopt);
    AnimatorTransition& AddTransition(std::string from, std::string to,
                                      std::vector<AnimatorCondition> conditions = {});
    AnimatorTransition& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions = {});

    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float defaultValue;
    };
    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    const AnimatorState* FindState(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;
};

class Animator : public Component {
    ENGINE_REFS(Animator)

public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Jumps to a state now (false, logged, when there is none).
    bool Play(std::string_view state);
    bool IsInState(std::string_view state) const;
    const std::string& CurrentStateName() const;
    float CurrentStateNormalizedTime() const;
    // Every state entered, in order (tests).
    const std::vector<std::string>& StatesEntered() const { return entered; }

    // Runs one evaluation step now (Update does this every frame).
    void Evaluate(float deltaTime);

protected:
    void Update() override;

private:
    void EnsureStarted();
    void Enter(const AnimatorState& state);
    bool ConditionsHold(const AnimatorTransition& t) const;
    float& Value(std::string_view name, AnimatorParameterType type);
    float ValueOf(std::string_view name) const;

    std::map<std::string, float, std::less<>> values;
    std::string current;
    float stateTime = 0;
    bool started = false;
    std::vector<std::string> entered;
};

}  // namespace Kelmir::Engine
