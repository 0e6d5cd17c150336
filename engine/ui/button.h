// Button: invokes onClick when tapped (press and release on it without a drag) while
// interactable. Register listeners under the handler's name so the automation driver can find
// the button: `button->onClick.AddListener([this] { OnOTPSignInButtonClick(); },
// "LoginPage.OnOTPSignInButtonClick");`. Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Kelmir::Engine {

class Button : public Selectable {
    ENGINE_REFS_EXTENDS(Button, Selectable)

public:
    UiEvent<> onClick;

protected:
    void OnActivated(PointerEventData&) override {
        PlayClickFeedback();
        onClick.Invoke();
    }
};

// Binds a click to a method of a component under the handler's name; once the component is
// destroyed the click does nothing.
template <class T>
void BindClick(Button& button, T* target, void (T::*method)(), const std::string& handler) {
    Ref<T> ref(target);
    button.onClick.AddListener(
        [ref, method] {
            if (T* object = ref.get()) (object->*method)();
        },
        handler);
}

// The same for a method that takes arguments, fixed when the click is bound (a quick-amount
// button passes its amount).
template <class T, class... Params, class... Args>
void BindClick(Button& button, T* target, void (T::*method)(Params...), const std::string& handler,
               Args... args) {
    Ref<T> ref(target);
    button.onClick.AddListener(
        [ref, method, args...] {
            if (T* object = ref.get()) (object->*method)(args...);
        },
        handler);
}

}  // namespace Kelmir::Engine
