// The game history page's tabs.
#include "client/profile/ui_game_history_page.h"

#include "client/shell/main_view_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

void UIGameHistoryPage::Show(std::shared_ptr<const UIIntentBase> data) {
    // The tab is chosen while the page is still off: switching the page on then loads that tab
    // alone, not the one shown last as well.
    const bool* battles = data ? data->As<bool>() : nullptr;
    if (battles) ShowTab(*battles);
    UIPageBase::Show(data);
    if (data && !battles) Engine::Log::Info("data.Data is not a boolean.");
}

void UIGameHistoryPage::ShowTab(bool battles) {
    if (battlesTab) battlesTab->SetIsOnWithoutNotify(battles);
    if (tournamentsTab) tournamentsTab->SetIsOnWithoutNotify(!battles);
    // Switching a list on reloads it from the first page; the other goes off first, so that its
    // unfinished load lets go of the loading screen before the new one shows it.
    const auto& off = battles ? tournamentsHistory : battlesHistory;
    const auto& on = battles ? battlesHistory : tournamentsHistory;
    if (off) off->SetActive(false);
    if (on) on->SetActive(true);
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
