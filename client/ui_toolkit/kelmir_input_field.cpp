// KelmirInputField: cancel-safe editing.
#include "client/ui_toolkit/kelmir_input_field.h"

namespace Kelmir::UI::Utilities {

void KelmirInputField::Start() {
    InputField::Start();
    if (listening) return;
    listening = true;
    Engine::Ref<KelmirInputField> self(this);
    onValueChanged.AddListener([self](const std::string& text) {
        if (self) self->OnValueChange(text);
    });
    onEndEdit.AddListener([self](const std::string& text) {
        if (self) self->OnEditEnd(text);
    });
    onSelect.AddListener([self](const std::string& text) {
        if (self) self->OnActivate(text);
    });
}

void KelmirInputField::OnActivate(const std::string& text) {
    // Each edit starts clean: a cancel of an earlier edit, or a text the page set meanwhile (a
    // sent message emptied), has nothing to give back.
    keepOldTextInField = false;
    oldEditText = text;
    editText = text;
}

void KelmirInputField::Update() {
    InputField::Update();
    if (isFocused() && Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
        // The cancel is recorded before the input is deactivated, because OnEditEnd restores the
        // old text only if the flag is already set.
        OnKeyboardStatusChanged(Engine::TouchScreenKeyboard::Status::Canceled);
        DeactivateInputField();
    }
}

void KelmirInputField::OnValueChange(const std::string& text) {
    // Only one step is remembered: after "a", "ab", "abc" a cancel goes back to "ab".
    oldEditText = editText;
    editText = text;
}

void KelmirInputField::OnKeyboardStatusChanged(Engine::TouchScreenKeyboard::Status status) {
    if (status == Engine::TouchScreenKeyboard::Status::Canceled) keepOldTextInField = true;
}

void KelmirInputField::OnEditEnd(const std::string&) {
    // The cancel belongs to this end of editing only, whether or not it restores anything.
    const bool restore = keepOldTextInField && !oldEditText.empty();
    keepOldTextInField = false;
    if (!restore) return;
    editText = oldEditText;
    // Without notifying: the restored text is not a new edit.
    SetTextWithoutNotify(oldEditText);
}

}  // namespace Kelmir::UI::Utilities
