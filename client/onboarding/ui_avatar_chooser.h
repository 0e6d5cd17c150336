// UIAvatarChooser: a panel of the stock avatars; tapping one announces (avatarId, sprite) and
// closes the panel. Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/sprite.h"

namespace Kelmir::UI {

class UIAvatarChooser : public Engine::Component {
    ENGINE_REFS(UIAvatarChooser, grid)

public:
    Engine::Event<int, Engine::Sprite> onAvatarChosen;

    // Shows the panel; the avatar buttons are made on the first open, once the sprite provider
    // is up.
    void Open();
    void Close() { gameObject()->SetActive(false); }
    void Choose(int avatarId);

    // The panel (inactive) over `parent` with one button per avatar of the sprite provider.
    static UIAvatarChooser* Create(Engine::GameObject* parent);

    Engine::Ref<Engine::GameObject> grid;

private:
    void Fill();
    bool filled = false;
};

}  // namespace Kelmir::UI
