// The game history page's tabs.
#include "client/profile/ui_game_history_page.h"

#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

// Switches the game history page between battles and tournaments. Show and both toggle handlers
// end in ShowTab, which sets the two toggles and switches one list on and the other off. An intent
// that holds no bool is logged and leaves the tabs as they are.
void UIGameHistoryPage::Show(std::shared_ptr<const UIIntentBase> data) {
    UIPageBase::Show(data);
    if (!data) return;
    if (const bool* battles = data->As<bool>())
        ShowTab(*battles);
    else
        Engine::Log::Info("data.Data is not a boolean.");
}

void UIGameHistoryPage::ShowTab(bool battles) {
    // Set without notifying, as a notification would come back through the tab handlers into
    // ShowTab.
    if (battlesTab) battlesTab->SetIsOnWithoutNotify(battles);
    if (tournamentsTab) tournamentsTab->SetIsOnWithoutNotify(!battles);
    // Switching a list on reloads it from the first page.
    if (battlesHistory) battlesHistory->SetActive(battles);
    if (tournamentsHistory) tournamentsHistory->SetActive(!battles);
}

void UIGameHistoryPage::OnBattlesTab(bool isOn) {
    if (isOn) ShowTab(true);
}

void UIGameHistoryPage::OnTournamentsTab(bool isOn) {
    if (isOn) ShowTab(false);
}

void UIGameHistoryPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
    Hide();
}

void UIGameHistoryPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
