// SpriteProvider: single instance and the placeholder fallbacks.
#include "client/ui_toolkit/sprite_provider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::UI {

using Engine::Log;

void SpriteProvider::Awake() {
    if (Instance && Instance != this) {
        Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    if (!gameObject()->Parent()) Engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void SpriteProvider::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Engine::Sprite SpriteProvider::GetAvatarSprite(int index) const {
    if (index < 0 || index >= static_cast<int>(avatars.size())) return DefaultPlaceHolder;
    return avatars[static_cast<size_t>(index)];
}

std::shared_ptr<const Engine::Gfx::Image> SpriteProvider::PlaceholderTexture() {
    if (placeholderTexture && placeholderSource == DefaultPlaceHolder) return placeholderTexture;
    placeholderSource = DefaultPlaceHolder;
    placeholderTexture.reset();
    if (DefaultPlaceHolder.picture) {
        placeholderTexture = DefaultPlaceHolder.picture;
    } else if (!DefaultPlaceHolder.svg.empty()) {
        auto image =
            Engine::Gfx::Image::RenderSvgFile(DefaultPlaceHolder.svg, PlaceholderPixels, PlaceholderPixels);
        if (image)
            placeholderTexture = std::make_shared<const Engine::Gfx::Image>(std::move(*image));
        else
            Log::Warning("SpriteProvider: cannot draw the placeholder " + DefaultPlaceHolder.svg.string());
    }
    return placeholderTexture;
}

std::shared_ptr<const Engine::Gfx::Image> SpriteProvider::CurrentPlaceholderTexture() {
    return Instance ? Instance->PlaceholderTexture() : nullptr;
}

}  // namespace Kelmir::UI
