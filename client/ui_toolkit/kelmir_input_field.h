// KelmirInputField: a text input that puts back the text it held before the last change when
// the keyboard is cancelled (the phone's back key closes the keyboard with a cancel, which would
// otherwise leave a half-edited text). On the desktop the back key (Escape) while it has focus
// is that cancel. Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/input.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI::Utilities {

class KelmirInputField : public Engine::InputField {
    ENGINE_REFS_EXTENDS(KelmirInputField, Engine::InputField)

public:
    std::string oldEditText;
    std::string editText;
    bool keepOldTextInField = false;

    // The keyboard's status changed (the host reports it; Escape does on the desktop).
    void OnKeyboardStatusChanged(Engine::TouchScreenKeyboard::Status status);

protected:
    void Start() override;
    void Update() override;

private:
    void OnValueChange(const std::string& text);
    void OnEditEnd(const std::string& text);
    void OnActivate(const std::string& text);
    bool listening = false;
};

}  // namespace Kelmir::UI::Utilities
