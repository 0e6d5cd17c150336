// SpriteProvider: the scene-wide holder of the fixed pictures the client falls back on — the
// placeholder for failed picture loads, the stock avatars, match state and transaction icons.
// The first instance to wake stays (and survives scene loads); a later one destroys itself.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/image.h"
#include "engine/ui/sprite.h"

namespace Kelmir::UI {

class SpriteProvider : public Engine::Component {
    ENGINE_REFS(SpriteProvider)

public:
    // The registered instance, or null.
    inline static SpriteProvider* Instance = nullptr;

    Engine::Sprite DefaultPlaceHolder;
    Engine::Sprite NetworkDisconnected;
    Engine::Sprite QuitOrLeave;
    std::vector<Engine::Sprite> avatars;
    Engine::Sprite DepositIcon;
    Engine::Sprite WithdrawalIcon;
    Engine::Sprite EntryIcon;
    Engine::Sprite WinningIcon;
    Engine::Sprite BonusIcon;

    // The registered provider, or a new surviving one with the game's own pictures.
    static SpriteProvider* EnsureInstance();

    // The avatar at `index`, or DefaultPlaceHolder when the index is outside the set.
    Engine::Sprite GetAvatarSprite(int index) const;

    // The placeholder as a decoded picture (an SVG placeholder is drawn once at this size).
    static constexpr int PlaceholderPixels = 256;
    std::shared_ptr<const Engine::Gfx::Image> PlaceholderTexture();
    // The same, or null when no provider exists.
    static std::shared_ptr<const Engine::Gfx::Image> CurrentPlaceholderTexture();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const Engine::Gfx::Image> placeholderTexture;
    Engine::Sprite placeholderSource;
};

}  // namespace Kelmir::UI
