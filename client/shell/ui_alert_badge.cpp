// The count bubble.
#include "client/shell/ui_alert_badge.h"

#include <string>

#include "engine/core/game_object.h"

namespace Kelmir::UI {

// The number is written first; a count of 0 or less then hides the bubble.
void UIAlertBadge::SetBadgeCount(int count) {
    if (badgeCountText) badgeCountText->text = std::to_string(count);
    gameObject()->SetActive(count > 0);
}

}  // namespace Kelmir::UI
