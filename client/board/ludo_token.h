// LudoToken: one pawn on the board. It keeps the pawn record last applied, stands where that
// record says (a cell, its yard place, its seat's goal), shows whether it may be chosen, plays its
// moves through its LudoTokenAnimations, and keeps pawns lower on the screen drawn over the ones
// above them.
// Ownership: a component of a pawn object the board manager makes from its seat's template.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "client/board/ludo_token_animations.h"
#include "client/match/pawn.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/world_text.h"

namespace Kelmir::Ludo::Gameplay {

class LudoToken : public Engine::Component {
    ENGINE_REFS(LudoToken, moveAnims, anims, tokenSprite, scoreText, scoreBadge)

public:
    Engine::Gfx::Vec2 initPos{};
    Engine::Ref<LudoTokenAnimations> moveAnims;
    Engine::Ref<Engine::ClipPlayer> anims;
    Data::Pawn _tokenInfo;
    Engine::Ref<Engine::SpriteRenderer> tokenSprite;
    // The pawn's score, shown on the opponents' pawns in tournaments, drawn on its badge just
    // above the pawn's picture.
    Engine::Ref<Engine::WorldText> scoreText;
    Engine::Ref<Engine::SpriteRenderer> scoreBadge;

    Engine::Gfx::Vec2 InitPos() const { return initPos; }
    const Data::Pawn& TokenInfo() const { return _tokenInfo; }

    void SetTokenData(const Data::Pawn& pawnInfo);
    void SetInitPos(Engine::Gfx::Vec2 pos) { initPos = pos; }
    void SetPosition(Engine::Gfx::Vec2 position, float scale);
    void SetActiveForInput(bool active);
    void UpdatePosition();
    void MoveToken(std::function<void()> callback);
    void MoveReverse();

    // World position and scale of the pawn's object.
    Engine::Gfx::Vec2 Position() const;
    float Scale() const;

protected:
    void LateUpdate() override;

private:
    void SetScale(float scale);
    void PlayClip(std::string_view name);
};

}  // namespace Kelmir::Ludo::Gameplay
