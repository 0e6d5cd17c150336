// The transaction filter popup's tabs and choices.
#include "client/wallet/ui_transaction_filter_popup.h"

#include "client/ui_toolkit/string_extension.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Holds the popup's pending choice and keeps its toggles and panels in step with it. Select
// changes toggles silently, so code that calls it has to set the matching field itself. A tap
// arrives through OnTypeToggleChange or OnTimeToggleChange, which store a value only when
// IsFirstActive confirms it. The history page uses the same two static helpers for its own bar of
// chips.
bool UITransactionFilterPopup::Select(const std::vector<Engine::Ref<Engine::Toggle>>& toggles,
                                      Engine::ToggleGroup* group, const std::string& type) {
    // Toggles on a hidden tab are out of their group for now: switch each off by itself.
    const bool allowOff = group && group->allowSwitchOff;
    if (group) group->allowSwitchOff = true;
    for (const auto& toggle : toggles)
        if (toggle) toggle->SetIsOnWithoutNotify(false);
    if (group) group->allowSwitchOff = allowOff;
    bool found = false;
    for (const auto& toggle : toggles) {
        if (!toggle || toggle->gameObject()->name != type) continue;
        toggle->SetIsOnWithoutNotify(true);
        // Only the sibling order changes; the vector keeps its order, so the loop goes on
        // undisturbed.
        toggle->gameObject()->SetAsFirstSibling();
        found = true;
    }
    return found;
}

bool UITransactionFilterPopup::IsFirstActive(Engine::ToggleGroup* group, const std::string& type) {
    if (!group) return false;
    auto active = group->ActiveToggles();
    return !active.empty() && active.front()->gameObject()->name == type;
}

// Either tab's report gives the same result: the time tab going on and the type tab going off both
// show timePanel and hide typePanel, so the order of the two reports does not matter.
void UITransactionFilterPopup::OnTypeFilterBtn(bool isOn) {
    if (typePanel) typePanel->SetActive(isOn);
    if (timePanel) timePanel->SetActive(!isOn);
}

void UITransactionFilterPopup::OnTimeFilterBtn(bool isOn) {
    if (timePanel) timePanel->SetActive(isOn);
    if (typePanel) typePanel->SetActive(!isOn);
}

void UITransactionFilterPopup::SetTypeToggleButton(const std::string& type) {
    Select(typeToggleButtons, typeToggleGroup.get(), type);
}

void UITransactionFilterPopup::SetTimeToggleButton(const std::string& type) {
    Select(timeToggleButtons, timeToggleGroup.get(), type);
}

void UITransactionFilterPopup::OnTypeToggleChange(const std::string& type) {
    if (!IsFirstActive(typeToggleGroup.get(), type)) return;
    for (const auto& toggle : typeToggleButtons)
        if (toggle && toggle->gameObject()->name == type) toggle->gameObject()->SetAsFirstSibling();
    transactionType = type;
}

void UITransactionFilterPopup::OnTimeToggleChange(const std::string& type) {
    if (!IsFirstActive(timeToggleGroup.get(), type)) return;
    for (const auto& toggle : timeToggleButtons)
        if (toggle && toggle->gameObject()->name == type) toggle->gameObject()->SetAsFirstSibling();
    // "ALL" is stored as empty here, while transactionType keeps it as it is; OnFilterButton turns
    // empty back into "ALL" to find the toggle.
    dateType = Extensions::StringExtension::EqualsIgnoreCase(type, "ALL") ? std::string() : type;
}

void UITransactionFilterPopup::OnCloseButton() {
    // The fields are left as they are. The page overwrites them at the next opening, so a choice
    // that was not applied is lost.
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::UI
