// UIAvatarChooser: the stock avatar grid.
#include "client/onboarding/ui_avatar_chooser.h"

#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

// Builds a grid of avatar buttons on first use and reports the one tapped. Open runs Fill before
// it shows the panel, and each button passes its index to Choose, which looks up the sprite,
// closes the panel and then raises onAvatarChosen. Listeners therefore run with the panel already
// hidden, and get a default sprite if there is no provider.
void UIAvatarChooser::Choose(int avatarId) {
    Engine::Sprite sprite =
        SpriteProvider::Instance ? SpriteProvider::Instance->GetAvatarSprite(avatarId) : Engine::Sprite{};
    Close();
    onAvatarChosen.Invoke(avatarId, sprite);
}

void UIAvatarChooser::Open() {
    Fill();
    gameObject()->SetActive(true);
}

void UIAvatarChooser::Fill() {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* card = grid.get();
    if (filled || !card) return;
    if (!SpriteProvider::Instance) {
        Engine::Log::Warning("UIAvatarChooser: no sprite provider, no avatars to offer");
        return;
    }
    // Set only once a provider exists, so an open that came too early tries again next time, while
    // later opens do not add the buttons twice.
    filled = true;
    Engine::Ref<UIAvatarChooser> ref(this);
    int count = static_cast<int>(SpriteProvider::Instance->avatars.size());
    // At most 12 buttons are made, in rows of six. Index 7 is column 1 of row 1, at x 40 + 100 =
    // 140 and y -120 - 110 = -230.
    for (int i = 0; i < count && i < 12; ++i) {
        auto* button = UiFactory::CreateButton(card, "Avatar" + std::to_string(i), "", Field);
        UiFactory::Rect(button->gameObject())
            ->Place(
                {0, 1},
                {40.0f + 100.0f * static_cast<float>(i % 6), -120.0f - 110.0f * static_cast<float>(i / 6)},
                {92, 92});
        auto* picture = UiFactory::CreateImage(button->gameObject(), "Picture");
        picture->sprite = SpriteProvider::Instance->GetAvatarSprite(i);
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        picture->rectTransform()->Stretch(6, 6, 6, 6);
        button->onClick.AddListener(
            [ref, i] {
                if (ref) ref->Choose(i);
            },
            "UIAvatarChooser.OnAvatar" + std::to_string(i));
    }
}

UIAvatarChooser* UIAvatarChooser::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* shade = UiFactory::CreateImage(parent, "AvatarPopup", Engine::Gfx::Color{0, 0, 0, 0.6f});
    shade->rectTransform()->Stretch();
    auto* chooser = shade->gameObject()->AddComponent<UIAvatarChooser>();
    auto* card = CardPanel(shade->gameObject(), "AvatarCard", 360, 560);
    Label(card, "Heading", "Choose an avatar", 40, 36, Ink)->bold = true;
    // The card itself serves as the grid; Fill builds nothing while this is unset.
    chooser->grid = card;
    Engine::Ref<UIAvatarChooser> ref(chooser);
    auto* close = UiFactory::CreateButton(card, "CloseButton", "Close", Purple);
    UiFactory::Rect(close->gameObject())->Place({0.5f, 0}, {0, 32}, {300, 88});
    close->onClick.AddListener(
        [ref] {
            if (ref) ref->Close();
        },
        "UIAvatarChooser.OnCloseButton");
    shade->gameObject()->SetActive(false);
    return chooser;
}

}  // namespace Kelmir::UI
