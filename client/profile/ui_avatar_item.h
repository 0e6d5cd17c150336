// UIAvatarItem: one stock avatar of the avatar popup; its borders mark the chosen one.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

class UIAvatarItem : public Engine::Component {
    ENGINE_REFS(UIAvatarItem, avatarImage, avatarBorders, button)

public:
    Engine::Ref<Engine::Image> avatarImage;
    std::vector<Engine::Ref<Engine::Image>> avatarBorders;
    Engine::Ref<Engine::Button> button;
    std::function<void(int)> OnAvatarSelected;

    void SetData(int index, bool isSelected);
    void SetSelected(bool isSelected);
    Engine::Sprite avatarSprite() const { return avatarImage ? avatarImage->sprite : Engine::Sprite{}; }
    int AvatarIndex() const { return _index; }

private:
    bool _isSelected = false;
    int _index = 0;
};

}  // namespace Kelmir::UI
