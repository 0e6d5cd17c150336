// Toggle: an on/off switch; a tap flips it (within a group, turning one on turns the others
// off, and the last one on stays on unless the group allows switching off). `graphic` (the
// check mark) is shown while on. ToggleGroup: the toggles that point at it.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class Toggle;

class ToggleGroup : public Component {
    ENGINE_REFS(ToggleGroup)

public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Membership (the toggles keep it while enabled).
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);

private:
    // Toggles with their alive tokens (a destroyed toggle drops out).
    std::vector<std::pair<Toggle*, std::weak_ptr<void>>> toggles;
    std::vector<Toggle*> Live() const;
};

class Toggle : public Selectable {
    ENGINE_REFS_EXTENDS(Toggle, Selectable, graphic, group)

public:
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);

protected:
    void OnActivated(PointerEventData&) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Set(bool value, bool notify);
    bool on = false;
};

}  // namespace Kelmir::Engine
