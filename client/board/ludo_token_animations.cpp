// Forward hops and capture walk-backs, one cell per step.
#include "client/board/ludo_token_animations.h"

#include <string>

#include "client/board/ludo_board_manager.h"
#include "client/board/ludo_token.h"
#include "client/shell/ludo_audio_manager.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/transform.h"

namespace Kelmir::Ludo::Gameplay {

using Engine::Log;
using Engine::Gfx::Vec2;

namespace {

// Progress of a step of `length` seconds; a step without length is over at once.
float Progress(double startTime, float length) {
    // Without this test a zero animTime or killStepTime would divide by zero below.
    if (length <= 0) return 1;
    // The result is not capped at 1: a long frame can return 2.5, so callers compare with 1 before
    // they feed it to a curve.
    return static_cast<float>((Engine::Time::CurrentTime() - startTime) / length);
}

std::string ObjectName(const Engine::Component& component) {
    return component.gameObject() ? component.gameObject()->name : std::string();
}

}  // namespace

void LudoTokenAnimations::PlaySound(AudioClipType type) {
    // Only playback depends on the manager; the event below is raised even when there is none, so
    // listeners can still count hops.
    if (LudoAudioManager::Instnace) LudoAudioManager::Instnace->Play(type, true);
    onSound.Invoke(type);
}

// The seat is stored before the step starts because PlaceOf and the path lookups read _playerId.
// It changes even when StartStep then refuses the cells.
void LudoTokenAnimations::Move(int fromIndex, int toIndex, int playerId, bool reverse) {
    _playerId = playerId;
    StartStep(fromIndex, toIndex, reverse);
}

void LudoTokenAnimations::Move() {
    StartStep(_fromIndex, _toIndex, _reverse);
}

// Plays one cell and lets Update call it again for the next, so a long move is a chain of steps.
// If the path runs 5, 6, 7, a forward move from 5 to 7 sounds TOKENMOVE on 5 and on 6, then enters
// with 7 and 7 and completes.
void LudoTokenAnimations::StartStep(int fromIndex, int toIndex, bool reverse) {
    // Indexes below the goal's -2 name no place. Returning before any field is written keeps the
    // last stored move.
    if (fromIndex < LudoBoardManager::goalIndex || toIndex < LudoBoardManager::goalIndex) return;
    // A pawn in the goal never leaves it; only goal to goal passes, which is how an arrival there
    // completes.
    if (fromIndex == LudoBoardManager::goalIndex && toIndex != LudoBoardManager::goalIndex) return;
    _reverse = reverse;
    _fromIndex = fromIndex;
    _toIndex = toIndex;
    Log::Info("fromIndex " + ObjectName(*this) + " " + std::to_string(fromIndex));
    if (fromIndex != toIndex && !reverse) PlaySound(AudioClipType::TOKENMOVE);

    startPosition = PlaceOf(fromIndex);
    // Only a pawn on a board cell is snapped to its start; one in the yard or goal stays where it
    // stands, though startPosition is still set for the travel.
    if (fromIndex >= 0) PutAt(startPosition);

    // Equal cells mean the move is over, also when the caller asked for no distance at all, so the
    // callback runs in that case too.
    if (fromIndex == toIndex) {
        _state = TokenState::Idle;
        if (toIndex == LudoBoardManager::goalIndex) PlaySound(AudioClipType::PAWNINGOAL);
        if (moveCallback) {
            // Cleared first: the completion step may start another move.
            auto callback = std::move(moveCallback);
            moveCallback = nullptr;
            callback();
        }
        return;
    }

    Log::Error(ObjectName(*this) + " _fromIndex : " + std::to_string(fromIndex) +
               ", _toIndex : " + std::to_string(toIndex) + ", _reverse : " + (reverse ? "True" : "False"));
    // The neighbour depends on the seat as well as the cell, so never replace this with adding or
    // subtracting one.
    const int next = reverse ? LudoBoardManager::GetPrevIndex(_playerId, fromIndex)
                             : LudoBoardManager::GetNextIndex(_playerId, fromIndex);
    targetPosition = PlaceOf(next);
    startTime = Engine::Time::CurrentTime();
    _state = reverse ? TokenState::Reverse : TokenState::Move;
}

Vec2 LudoTokenAnimations::PlaceOf(int cellIndex) const {
    if (cellIndex == LudoBoardManager::homeIndex) {
        auto* token = GetComponent<LudoToken>();
        return token ? token->InitPos() : Vec2{};
    }
    if (cellIndex == LudoBoardManager::goalIndex)
        return LudoBoardManager::GetTilePositionForGoal(_playerId, cellIndex);
    return LudoBoardManager::GetTilePosition(cellIndex);
}

void LudoTokenAnimations::PutAt(Vec2 position) {
    if (auto* transform = GetComponent<Engine::Transform>()) {
        transform->SetPosition(position);
        transform->localDepth = 0;
    }
}

void LudoTokenAnimations::Update() {
    if (_state == TokenState::Move) {
        const float t = Progress(startTime, animTime);
        if (t >= 1) {
            PutAt(targetPosition);
            // Idle is set before the next step starts, so if StartStep refuses the next cell the
            // pawn rests instead of repeating this branch every frame.
            _state = TokenState::Idle;
            StartStep(LudoBoardManager::GetNextIndex(_playerId, _fromIndex), _toIndex, false);
            return;
        }
        const float travel = moveCurve.Evaluate(t);
        // With the default curves, halfway through a hop (0.09 of 0.18 seconds) the pawn is midway
        // between the cells and lifted by the full 0.25.
        const float lift = jumpCurve.Evaluate(t) * jumpHeight;
        PutAt(startPosition + (targetPosition - startPosition) * travel + Vec2{0, lift});
    } else if (_state == TokenState::Reverse) {
        const float t = Progress(startTime, killStepTime);
        if (t < 1) {
            PutAt(startPosition + (targetPosition - startPosition) * moveCurve.Evaluate(t));
            return;
        }
        PutAt(targetPosition);
        _state = TokenState::Idle;
        const int next = LudoBoardManager::GetPrevIndex(_playerId, _fromIndex);
        // The last backward step ends here without another StartStep, so a walk-back that took at
        // least one step leaves moveCallback set and uncalled.
        if (next != _toIndex) StartStep(next, _toIndex, true);
    }
}

}  // namespace Kelmir::Ludo::Gameplay
