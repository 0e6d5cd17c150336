// A stock avatar of the avatar popup.
#include "client/profile/ui_avatar_item.h"

#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Binds an avatar cell to a stock index: it stores the index, rewires the tap, fetches the picture
// and leaves the borders to SetSelected. The tap reads OnAvatarSelected when it fires, so the
// callback may be assigned before or after this call.
void UIAvatarItem::SetData(int index, bool isSelected) {
    _index = index;
    if (button) {
        // A second SetData would otherwise add a second listener, and one tap would be reported
        // twice.
        button->onClick.RemoveAllListeners();
        Engine::Ref<UIAvatarItem> self(this);
        button->onClick.AddListener(
            [self] {
                if (self && self->OnAvatarSelected) self->OnAvatarSelected(self->_index);
            },
            "UIAvatarItem.OnAvatarSelected." + std::to_string(index));
    }
    if (avatarImage) avatarImage->sprite = SpriteProvider::EnsureInstance()->GetAvatarSprite(index);
    SetSelected(isSelected);
    gameObject()->SetActive(true);
}

void UIAvatarItem::SetSelected(bool isSelected) {
    _isSelected = isSelected;
    for (const auto& border : avatarBorders)
        if (border) border->SetEnabled(isSelected);
}

}  // namespace Kelmir::UI
