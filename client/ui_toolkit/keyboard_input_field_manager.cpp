// KeyboardInputFieldManager: the hand-driven keyboard.
#include "client/ui_toolkit/keyboard_input_field_manager.h"

#include "engine/ui/event_system.h"

namespace Kelmir::UI::Utilities {

using Engine::TouchScreenKeyboard;

void KeyboardInputFieldManager::OpenKeyboard(Engine::InputField* _input) {
    if (!_input) return;
    currentInputField = _input;
    // An open keyboard is reused for the new input. It must take over that input's text here, or
    // the next Update would copy the previous input's text into it.
    if (keyboard && keyboard->Active()) {
        keyboard->text = _input->text();
        keyboard->characterLimit = _input->characterLimit;
        return;
    }
    TouchScreenKeyboard::hideInput = true;
    keyboard = TouchScreenKeyboard::Open(_input->text(), _input->keyboardType, _input->multiLine(),
                                         _input->characterLimit);
}

void KeyboardInputFieldManager::ClearKeyboard() {
    // Only the keyboard's text is emptied; while the keyboard is visible, the next Update carries
    // the empty text into the input.
    if (keyboard) keyboard->text.clear();
}

void KeyboardInputFieldManager::CloseKeyboard() {
    if (keyboard) keyboard->SetActive(false);
    if (auto* input = currentInputField.get()) {
        input->DeactivateInputField();
        if (auto* es = Engine::EventSystem::Current()) es->SetSelectedGameObject(nullptr);
    }
    currentInputField = nullptr;
}

void KeyboardInputFieldManager::Update() {
    if (!keyboard || keyboard->status != TouchScreenKeyboard::Status::Visible) return;
    auto* input = currentInputField.get();
    // Text is copied only when it differs, so an idle frame neither sets the text again nor moves
    // the caret.
    if (!input || keyboard->text == input->text()) return;
    input->SetText(keyboard->text);
    input->MoveTextEnd();
}

void KeyboardInputFieldManager::OnDestroy() {
    // A manager enabled later may have taken over Instance, and destroying this one must not clear
    // that.
    if (Instance == this) Instance = nullptr;
}

}  // namespace Kelmir::UI::Utilities
