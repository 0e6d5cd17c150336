// One pawn: its record, its place, its selectable look and its moves.
#include "client/board/ludo_token.h"

#include <cstdio>

#include "client/backend/data_models/game_ids.h"
#include "client/board/ludo_board_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/shell/ludo_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/transform.h"

namespace Kelmir::Ludo::Gameplay {

using Engine::Log;
using Engine::Gfx::Vec2;

namespace {

std::string FormatVec(Vec2 v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, 0.00)", v.x, v.y);
    return buffer;
}

// `%g` drops trailing zeros, so the scales logged read "1", "0.7" or "0.6".
std::string FormatScale(float scale) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", scale);
    return buffer;
}

}  // namespace

// Stores the record without moving the pawn: the board follows up with UpdatePosition for a
// snapshot or turn, or with MoveToken or MoveReverse, which read both ends of the walk from it.
void LudoToken::SetTokenData(const Data::Pawn& pawnInfo) {
    _tokenInfo = pawnInfo;
    if (gameObject()) gameObject()->SetActive(true);
    if (auto* label = scoreText.get()) {
        const bool show =
            Data::LudoDataManager::GameId() == Networking::DataModels::GameIds::ludo_tournament &&
            pawnInfo.playerId != 0;
        if (label->gameObject()) label->gameObject()->SetActive(show);
        if (show) label->SetText(pawnInfo.score == 0 ? std::string() : std::to_string(pawnInfo.score));
        // No figure, no badge: an empty gold pill would read as a lost score.
        if (scoreBadge) scoreBadge->SetEnabled(show && pawnInfo.score != 0);
    }
}

// Final placement by the board's settle pass, at scale 1 for a pawn alone and 0.7 or 0.6 for one
// sharing a goal or cell. It also ends the selectable look.
void LudoToken::SetPosition(Vec2 position, float scale) {
    Log::Info("SetPosition " + (gameObject() ? gameObject()->name : std::string()) + " | " +
              FormatVec(position) + " | " + FormatScale(scale));
    if (auto* transform = GetComponent<Engine::Transform>()) {
        transform->SetPosition(position);
        transform->localDepth = 0;
    }
    SetScale(scale);
    PlayClip("TokenIdle");
}

void LudoToken::SetActiveForInput(bool active) {
    PlayClip(active ? "TokenActive" : "TokenIdle");
}

void LudoToken::UpdatePosition() {
    // Stopped before placing, so that a walk still running cannot carry the pawn away from the
    // cell set below.
    if (moveAnims) moveAnims->StopAnimations();
    auto* transform = GetComponent<Engine::Transform>();
    if (!transform) return;
    const int cell = _tokenInfo.currentIndex;
    // Pawns sharing a cell all land on its centre here; SettleTokens then spreads and shrinks
    // them.
    if (cell >= 1)
        transform->SetPosition(LudoBoardManager::GetTilePosition(cell));
    else if (cell == LudoBoardManager::homeIndex)
        transform->SetPosition(initPos);
    else if (cell == LudoBoardManager::goalIndex)
        transform->SetPosition(LudoBoardManager::GetTilePositionForGoal(_tokenInfo.playerId, cell));
    // Cell 0 is left to the settle pass that always follows.
}

void LudoToken::MoveToken(std::function<void()> callback) {
    if (!moveAnims) {
        Log::Error("MoveToken : " + (gameObject() ? gameObject()->name : std::string()) + " has no animator");
        return;
    }
    // Set before Move starts, so the callback is in place whenever the walk ends; the board uses
    // it to send a captured pawn home.
    moveAnims->SetMoveCallback(std::move(callback));
    // A pawn that shared its place was shrunk; it walks at full size until the next settle pass.
    SetScale(1);
    moveAnims->_playerId = _tokenInfo.playerId;
    moveAnims->Move(_tokenInfo.currentIndex, _tokenInfo.targetIndex, _tokenInfo.playerId, false);
}

// Runs from the mover's callback, after the board has stored the captured pawn's record again, so
// the walk goes from the cell where it was hit to that record's target.
void LudoToken::MoveReverse() {
    LudoTokenAnimations::PlaySound(AudioClipType::PAWNKILL);
    Log::Error(" " + (gameObject() ? gameObject()->name : std::string()) + " MoveToken MoveReverse");
    SetScale(1);
    if (!moveAnims) return;
    moveAnims->_playerId = _tokenInfo.playerId;
    moveAnims->Move(_tokenInfo.currentIndex, _tokenInfo.targetIndex, _tokenInfo.playerId, true);
}

Vec2 LudoToken::Position() const {
    auto* transform = GetComponent<Engine::Transform>();
    return transform ? transform->Position() : Vec2{};
}

float LudoToken::Scale() const {
    auto* transform = GetComponent<Engine::Transform>();
    return transform ? transform->localScale.x : 1;
}

void LudoToken::SetScale(float scale) {
    if (auto* transform = GetComponent<Engine::Transform>()) transform->localScale = {scale, scale};
}

// A clip the animator lacks is skipped, leaving the current one as it is.
void LudoToken::PlayClip(std::string_view name) {
    if (anims && anims->HasClip(name)) anims->Play(name);
}

void LudoToken::LateUpdate() {
    // Lower on the screen is nearer the viewer.
    const int order = static_cast<int>((10 - Position().y) * 20);
    if (tokenSprite) tokenSprite->sortingOrder = order;
    // One above the pawn's own sprite, so the badge and score are not hidden behind it.
    if (scoreBadge) scoreBadge->sortingOrder = order + 1;
    if (scoreText) scoreText->sortingOrder = order + 1;
}

}  // namespace Kelmir::Ludo::Gameplay
