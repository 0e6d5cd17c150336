// The upcoming-dice list.
#include "client/match_screens/upcoming_dice_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Shows dice values as copies of a hidden template and switches between a closed and an open view.
// SetData rebuilds the copies, the two buttons flip isOpen and set the height, and all three end
// in ApplyVisibility, which decides what is seen.
void UpcomingDiceUI::Start() {
    if (itemTemplate) itemTemplate->SetActive(false);
    if (viewAllBtn && closeBtn) OnCloseButton();
}

void UpcomingDiceUI::SetData(const std::vector<int>& diceVals) {
    // While the list is hidden, new data is dropped and the old items stay.
    if (!gameObject()->ActiveInHierarchy()) return;
    for (auto& item : contents)
        if (item) Engine::Destroy(item.get());
    contents.clear();
    if (itemTemplate && content) {
        for (int value : diceVals) {
            auto* item = Engine::Instantiate(*itemTemplate, content.get());
            if (!item) continue;
            if (auto* label = item->GetComponentInChildren<Engine::Text>(true))
                label->SetText(std::to_string(value));
            // The copy comes from a template that Start deactivated, so it must be switched on.
            item->SetActive(true);
            contents.emplace_back(item);
        }
    }
    ApplyVisibility();
    Engine::Canvas::ForceUpdateCanvases();
}

void UpcomingDiceUI::OnViewAllButton() {
    isOpen = true;
    if (closeBtn) closeBtn->gameObject()->SetActive(true);
    if (viewAllBtn) viewAllBtn->gameObject()->SetActive(false);
    int items = static_cast<int>(contents.size());
    // Rounds up to full rows: 13 items give (13 + 5) / 6 = 3.
    int rows = (items + PerRow - 1) / PerRow;
    // Rows, the gaps between them and one extra row height: 3 rows make 144 + 12 + 48 = 204.
    if (auto* rect = GetComponent<Engine::RectTransform>())
        rect->SetHeight(rows * RowHeight + (rows - 1) * RowGap + RowHeight);
    ApplyVisibility();
}

void UpcomingDiceUI::OnCloseButton() {
    isOpen = false;
    if (closeBtn) closeBtn->gameObject()->SetActive(false);
    if (viewAllBtn) viewAllBtn->gameObject()->SetActive(true);
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->SetHeight(ClosedHeight);
    ApplyVisibility();
}

// Closed, indexes 0 to 5 are active; open, every item is.
void UpcomingDiceUI::ApplyVisibility() {
    for (size_t i = 0; i < contents.size(); ++i)
        if (contents[i]) contents[i]->SetActive(i < PerRow || isOpen);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
