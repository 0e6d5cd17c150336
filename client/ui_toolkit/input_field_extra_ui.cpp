// InputFieldExtraUI: decorations that follow the input's focus and text.
#include "client/ui_toolkit/input_field_extra_ui.h"

#include "client/ui_toolkit/keyboard_input_field_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::Utilities {

void InputFieldExtraUI::Awake() {
    if (!inputField) inputField = GetComponent<Engine::InputField>();
    auto* input = inputField.get();
    // Runs before the null check, so the decorations start hidden even when no input is found.
    ShowExtraUI(false);
    if (!input) return;
    // The listeners capture a reference and test it on each call, so an event that arrives once
    // this component is gone does nothing.
    Engine::Ref<InputFieldExtraUI> self(this);
    changeId = input->onValueChanged.AddListener([self](const std::string& text) {
        if (self) self->OnTextChanged(text);
    });
    selectId = input->onSelect.AddListener([self](const std::string&) {
        if (self) self->OnSelected();
    });
    deselectId = input->onDeselect.AddListener([self](const std::string&) {
        if (self) self->OnDeselected();
    });
}

void InputFieldExtraUI::Start() {
    // Extras given by the layout after the component was added start hidden too.
    Refresh();
}

void InputFieldExtraUI::OnDestroy() {
    // The input can be gone before this component is, so it is looked up again before the three
    // ids from Awake are handed back.
    if (auto* input = inputField.get()) {
        input->onValueChanged.RemoveListener(changeId);
        input->onSelect.RemoveListener(selectId);
        input->onDeselect.RemoveListener(deselectId);
    }
}

void InputFieldExtraUI::ShowExtraUI(bool show) {
    for (auto& element : extraElements)
        if (auto* object = element.get()) object->SetActive(show);
}

void InputFieldExtraUI::Refresh() {
    auto* input = inputField.get();
    if (!input) return;
    // In use means having text or focus; the placeholder below gets the exact opposite. An empty
    // input with focus shows the extras and no placeholder, and once it is empty without focus the
    // two swap.
    bool inUse = !input->text().empty() || input->isFocused();
    ShowExtraUI(inUse);
    ShowPlaceholder(!input->isFocused() && input->text().empty());
}

void InputFieldExtraUI::ShowPlaceholder(bool show) {
    if (auto* input = inputField.get())
        if (auto* placeholder = input->placeholder.get()) placeholder->SetEnabled(show);
}

void InputFieldExtraUI::OnSelected() {
    ShowExtraUI(true);
    ShowPlaceholder(false);
    if (isManualKeyboardHandling && KeyboardInputFieldManager::Instance)
        KeyboardInputFieldManager::Instance->OpenKeyboard(inputField.get());
}

void InputFieldExtraUI::OnDeselected() {
    auto* input = inputField.get();
    if (!input) return;
    // With text left in the input the extras stay up, so a clear button among them can still be
    // reached.
    if (input->text().empty()) ShowExtraUI(false);
    // In manual mode the input is not deactivated here; KeyboardInputFieldManager::CloseKeyboard
    // does that.
    if (!isManualKeyboardHandling) input->DeactivateInputField();
    ShowPlaceholder(input->text().empty());
}

void InputFieldExtraUI::OnTextChanged(const std::string& text) {
    auto* input = inputField.get();
    // Emptying the input while it still has focus changes nothing here: the extras stay until
    // OnDeselected hides them.
    if (!text.empty())
        ShowExtraUI(true);
    else if (input && !input->isFocused())
        ShowExtraUI(false);
}

}  // namespace Kelmir::UI::Utilities
