// LudoTokenAnimations: plays a pawn's move cell by cell along its seat's path — forward moves hop
// from cell to cell, a captured pawn slides back to its yard. One timed step per cell, advanced
// once per frame on game time; every step ends with the pawn exactly on its target.
// Ownership: a component of a pawn object, beside its LudoToken. Thread safety: main thread only.
#pragma once

#include <functional>

#include "client/shell/ludo_audio_manager.h"
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Ludo::Gameplay {

enum class TokenState { Idle = 0, Move = 1, DirectMove = 2, Step = 3, Reverse = 4 };

class LudoTokenAnimations : public Engine::Component {
    ENGINE_REFS(LudoTokenAnimations)

public:
    TokenState _state = TokenState::Idle;
    // Lift over one forward hop, and travel between start (0) and target (1) of every step.
    Engine::AnimationCurve jumpCurve = Engine::AnimationCurve::Piecewise({{0, 0}, {0.5f, 1}, {1, 0}});
    Engine::AnimationCurve moveCurve = Engine::AnimationCurve::Linear(0, 1);
    double startTime = 0;
    // Seconds per forward step and per backward step; world units of a hop's peak.
    float animTime = 0.18f;
    float killStepTime = 0.06f;
    float jumpHeight = 0.25f;
    bool _reverse = false;
    int _fromIndex = 0;
    int _toIndex = 0;
    int _playerId = 0;
    Engine::Gfx::Vec2 startPosition{};
    Engine::Gfx::Vec2 targetPosition{};
    std::function<void()> moveCallback;

    void Move(int fromIndex, int toIndex, int playerId, bool reverse);
    // Starts the current step again from the stored cells and direction.
    void Move();
    void SetMoveCallback(std::function<void()> callback) { moveCallback = std::move(callback); }
    void StopAnimations() { _state = TokenState::Idle; }

    // Raised for every sound a pawn plays (forced, through the match audio manager), so the
    // automation driver and tests can follow the hops.
    inline static Engine::Event<AudioClipType> onSound;
    static void PlaySound(AudioClipType type);

protected:
    void Update() override;

private:
    void StartStep(int fromIndex, int toIndex, bool reverse);
    // Where a pawn of this seat stands on a cell, in its yard (-1) or in the goal (-2).
    Engine::Gfx::Vec2 PlaceOf(int cellIndex) const;
    void PutAt(Engine::Gfx::Vec2 position);
};

}  // namespace Kelmir::Ludo::Gameplay
