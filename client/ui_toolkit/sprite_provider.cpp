// SpriteProvider: single instance and the placeholder fallbacks.
#include "client/ui_toolkit/sprite_provider.h"

#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

#include <string>

namespace Kelmir::UI {

using Engine::Log;

void SpriteProvider::Awake() {
    // A newcomer that loses the claim must stop here, as its object is already being destroyed and
    // must not be kept across scenes.
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    if (!gameObject()->Parent()) Engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void SpriteProvider::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

// Creates and fills the provider on first use; later calls return the registered one unchanged.
// Null means that no object could be made.
SpriteProvider* SpriteProvider::EnsureInstance() {
    if (Instance) return Instance;
    auto* object = Engine::GameObject::Create("SpriteProvider");
    if (!object) return nullptr;
    auto* provider = object->AddComponent<SpriteProvider>();
    // Registered at once: inside a scene builder the object wakes only after the build.
    Instance = provider;
    Engine::SceneManager::DontDestroyOnLoad(object);
    // A soft grey head-and-shoulders on a light disc: the picture of nobody in particular.
    const int size = 128;
    auto placeholder = std::make_shared<Engine::Gfx::Image>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 63.5 is the midpoint of pixels 0 to 127, which keeps the disc symmetrical.
            float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
            // Pixels outside the disc are never written: the corner (0, 0) has a squared distance
            // of 8064.5 against a limit of 4096.
            if (dx * dx + dy * dy > 64.0f * 64.0f) continue;
            float hx = dx, hy = static_cast<float>(y) - 48.0f;
            // The shoulders are a circle of radius 44 centred at y 118, so they begin near y 74,
            // and the disc cuts them off below. The head ends near y 70, which leaves a light gap
            // as the neck line.
            float by = static_cast<float>(y) - 118.0f;
            bool head = hx * hx + hy * hy < 22.0f * 22.0f;
            bool body = dx * dx + by * by < 44.0f * 44.0f;
            placeholder->SetPixel(
                x, y, head || body ? Engine::Gfx::Color::Rgb(0xB9B3CC) : Engine::Gfx::Color::Rgb(0xEDEAF5));
        }
    provider->DefaultPlaceHolder = Engine::Sprite::FromImage(std::move(placeholder));
    // File numbers start at 1 but indexes at 0, so avatar_1 is index 0 and avatar_8 is index 7.
    for (int i = 1; i <= 8; ++i)
        provider->avatars.push_back(
            Engine::Sprite::FromAsset("avatars/avatar_" + std::to_string(i) + ".svg"));
    provider->DepositIcon = Engine::Sprite::FromAsset("icons/transactions/deposit.svg");
    provider->WithdrawalIcon = Engine::Sprite::FromAsset("icons/transactions/withdraw.svg");
    provider->EntryIcon = Engine::Sprite::FromAsset("icons/transactions/entry.svg");
    provider->WinningIcon = Engine::Sprite::FromAsset("icons/transactions/win.svg");
    provider->BonusIcon = Engine::Sprite::FromAsset("icons/transactions/bonus.svg");
    return provider;
}

Engine::Sprite SpriteProvider::GetAvatarSprite(int index) const {
    if (index < 0 || index >= static_cast<int>(avatars.size())) return DefaultPlaceHolder;
    return avatars[static_cast<size_t>(index)];
}

// Caches the decoded picture together with the sprite it came from, so assigning another
// DefaultPlaceHolder renews it on the next call. A failed drawing leaves the cache null, and each
// later call tries and warns again.
std::shared_ptr<const Engine::Gfx::Image> SpriteProvider::PlaceholderTexture() {
    if (placeholderTexture && placeholderSource == DefaultPlaceHolder) return placeholderTexture;
    placeholderSource = DefaultPlaceHolder;
    // Cleared first so that a failure below cannot leave the previous placeholder's picture in
    // use.
    placeholderTexture.reset();
    if (DefaultPlaceHolder.picture) {
        // An already decoded picture keeps its own size; PlaceholderPixels applies only to SVG
        // files.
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
    // Only looks the provider up and never creates one, unlike EnsureInstance.
    return Instance ? Instance->PlaceholderTexture() : nullptr;
}

}  // namespace Kelmir::UI
