// Toggle and ToggleGroup.
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

// Switches toggles on and off and keeps the ones in a group exclusive. Changes pass through
// Toggle::Set, which may refuse to switch off the last one on, and which asks the group to turn
// the others off when one comes on. The group calls back into the same setter for those others.
// Membership follows enabling and disabling, so a disabled toggle takes no part in the group's
// rules.
void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    // An inactive or disabled toggle skips this rule and can be switched off freely.
    if (!value && group && !group->allowSwitchOff && IsActiveAndEnabled()) {
        // The last toggle on in a group without switch-off stays on.
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return;
    }
    // Set before the group is told, so the other toggles' listeners already see this one on. If A
    // is on and B is turned on, A reports false first, then B reports true.
    on = value;
    if (on && group && IsActiveAndEnabled()) group->NotifyToggleOn(this, notify);
    if (graphic) graphic->gameObject()->SetActive(on);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (group) group->UnregisterToggle(this);
    group = newGroup;
    // A toggle that is not active now registers later, in OnEnable.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        // Joining while on turns off the toggles already on in the new group, and their listeners
        // are told.
        if (on) group->NotifyToggleOn(this, true);
    }
}

void Toggle::OnActivated(PointerEventData&) {
    bool was = on;
    SetIsOn(!on);
    // Feedback only for a tap that changed the value (the last toggle of a group stays on).
    if (on != was) PlayClickFeedback();
}

void Toggle::OnEnable() {
    if (group) group->RegisterToggle(this);
    if (graphic) graphic->gameObject()->SetActive(on);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (group) group->UnregisterToggle(this);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    // Corrects a graphic whose active state was changed elsewhere, calling SetActive only on a
    // mismatch.
    if (graphic && graphic->gameObject()->ActiveSelf() != on) graphic->gameObject()->SetActive(on);
}

std::vector<Toggle*> ToggleGroup::Live() const {
    std::vector<Toggle*> out;
    for (auto& [t, alive] : toggles)
        if (!alive.expired()) out.push_back(t);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // OnEnable and SetGroup can both register the same toggle, so a second entry is refused.
    for (Toggle* t : Live())
        if (t == toggle) return;
    toggles.emplace_back(toggle, toggle->AliveToken());
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also clears entries of destroyed toggles; their pointers are compared at most, never
    // followed.
    std::erase_if(toggles, [toggle](const auto& t) { return t.second.expired() || t.first == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (Toggle* t : Live())
        if (t != toggle && t->isOn()) {
            bool saved = allowSwitchOff;
            // Lifts the last-one-on rule so that Toggle::Set cannot refuse the switch-off, then
            // restores the group's own setting.
            allowSwitchOff = true;
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
            allowSwitchOff = saved;
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Live())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    allowSwitchOff = true;
    // ActiveToggles returns a separate list, so switching toggles off does not disturb the loop.
    for (Toggle* t : ActiveToggles()) {
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = saved;
}

}  // namespace Kelmir::Engine
