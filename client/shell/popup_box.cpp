// Showing and closing popups.
#include "client/shell/popup_box.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kelmir::UI::Popup {

void PopupBox::ShowPopup(bool show) {
    if (show) {
        gameObject()->SetActive(true);
        gameObject()->SetAsLastSibling();
        popups.emplace_back(this);
        return;
    }
    gameObject()->SetActive(false);
    if (!canDestroy) return;
    // The popup being closed leaves the stack, wherever it sits: closing a lower popup must not
    // take the one above it along.
    auto it = std::find_if(popups.rbegin(), popups.rend(), [this](const auto& p) { return p.get() == this; });
    if (it != popups.rend()) popups.erase(std::next(it).base());
    std::erase_if(popups, [](const auto& p) { return !p; });
    Engine::Destroy(gameObject());
}

}  // namespace Kelmir::UI::Popup
