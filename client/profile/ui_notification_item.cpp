// A notification row.
#include "client/profile/ui_notification_item.h"

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/adjust_text_rect_height.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Draws one notification into a row and opens its action on a tap. SetData keeps a copy of the
// data, because the tap comes later and reads the action from it, and switches the row on last, as
// rows are copied from a hidden template.
void UINotificationItem::SetData(const Networking::DataModels::NotificationInfo& info) {
    _info = info;
    if (title) {
        title->text = info.title;
        title->color = info.read ? inactiveTitleColor : activeTitleColor;
    }
    if (desc) {
        desc->text = info.description;
        desc->color = info.read ? inactiveDescColor : activeDescColor;
        // The height is adjusted after the new text is set, since it depends on that text.
        if (auto* adjuster = desc->GetComponent<Utilities::AdjustTextRectHeight>()) adjuster->AdjustHeight();
    }
    if (date) date->text = info.created_at;
    if (background) background->color = info.read ? inactiveBgColor : activeBgColor;
    if (!button) button = GetComponent<Engine::Button>();
    if (button) {
        // Clearing first keeps a row that is filled twice from running its action twice on one
        // tap.
        button->onClick.RemoveAllListeners();
        Engine::BindClick(*button, this, &UINotificationItem::OnItemClicked,
                          "UINotificationItem.OnItemClicked." + std::to_string(info.id));
    }
    gameObject()->SetActive(true);
}

void UINotificationItem::OnItemClicked() {
    // A notification without an action is only for reading, so a tap does nothing.
    if (_info.action.empty()) return;
    if (auto* controller = MainViewController::Instance)
        controller->LaunchPageByActionAndData(_info.action, _info.action_data);
}

}  // namespace Kelmir::UI
