// Button: invokes onClick when tapped (press and release on it without a drag) while
// interactable. Register listeners under the handler's name so the automation driver can find
// the button: `button->onClick.AddListener([this] { OnOTPSignInButtonClick(); },
// "LoginPage.OnOTPSignInButtonClick");`. Thread safety: main thread only.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class Button : public Selectable {
    ENGINE_REFS_EXTENDS(Button, Selectable)

public:
    UiEvent<> onClick;

protected:
    void OnActivated(PointerEventData&) override { onClick.Invoke(); }
};

}  // namespace Kelmir::Engine
