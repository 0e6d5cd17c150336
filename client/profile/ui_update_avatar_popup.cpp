// The avatar popup's grid and choice.
#include "client/profile/ui_update_avatar_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"

namespace Kelmir::UI {

// Runs at each activation, so the grid is rebuilt from the template every time the popup opens.
void UIUpdateAvatarPopup::OnEnable() {
    SetAvatarData();
}

// Copies are placed under the template's own parent, so the template must already sit in the grid.
// Without a template or a parent the grid stays as it is.
void UIUpdateAvatarPopup::SetAvatarData() {
    if (!itemTemplate) return;
    auto* parent = itemTemplate->gameObject()->Parent();
    if (!parent) return;
    itemTemplate->gameObject()->SetActive(false);
    // The search includes inactive items and therefore finds the template too; it has to be
    // spared, as the new copies are made from it.
    for (auto* item : parent->GetComponentsInChildren<UIAvatarItem>(true))
        if (item != itemTemplate.get()) Engine::Destroy(item->gameObject());
    avatarItems.clear();
    Engine::Ref<UIUpdateAvatarPopup> self(this);
    for (int index = 0; index < avatarCount; ++index) {
        auto* item = Engine::Instantiate(*itemTemplate, parent);
        if (!item) continue;
        item->gameObject()->name = "Avatar" + std::to_string(index);
        item->SetData(index, false);
        // The reference is tested at the click, because the popup may be gone by then.
        item->OnAvatarSelected = [self](int chosen) {
            if (self) self->OnAvatarSelected(chosen);
        };
        avatarItems.push_back(item);
    }
}

// Passes over the whole list, so selecting one avatar also deselects the others. An index that
// matches no item clears the marks but keeps the previous choice.
void UIUpdateAvatarPopup::OnAvatarSelected(int index) {
    for (const auto& item : avatarItems) {
        if (!item || item->gameObject()->IsDestroying()) continue;
        const bool chosen = item->AvatarIndex() == index;
        item->SetSelected(chosen);
        if (chosen) {
            selectedAvatar = item->avatarSprite();
            selectedAvatarIndex = index;
        }
    }
}

void UIUpdateAvatarPopup::OnUpdateAvatar() {
    if (OnAvatarUpdated) OnAvatarUpdated(selectedAvatarIndex, selectedAvatar);
    gameObject()->SetActive(false);
}

void UIUpdateAvatarPopup::OnCloseButton() {
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::UI
