// UIUpdateAvatarPopup: the grid of stock avatars; confirming hands the chosen one (index and
// picture) to the page that opened it.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <vector>

#include "client/profile/ui_avatar_item.h"
#include "engine/core/component.h"

namespace Kelmir::UI {

class UIUpdateAvatarPopup : public Engine::Component {
    ENGINE_REFS(UIUpdateAvatarPopup, itemTemplate, avatarItems)

public:
    Engine::Ref<UIAvatarItem> itemTemplate;
    int avatarCount = 8;
    std::vector<Engine::Ref<UIAvatarItem>> avatarItems;
    std::function<void(int, const Engine::Sprite&)> OnAvatarUpdated;
    Engine::Sprite selectedAvatar;
    int selectedAvatarIndex = 0;

    void SetAvatarData();
    void OnUpdateAvatar();
    void OnAvatarSelected(int index);
    void OnCloseButton();

protected:
    void OnEnable() override;
};

}  // namespace Kelmir::UI
