// InputFieldDeselector: leave the input on a press elsewhere.
#include "client/ui_toolkit/input_field_deselector.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"

namespace Kelmir::UI::Utilities {

void InputFieldDeselector::Awake() {
    if (!inputField) inputField = GetComponent<Engine::InputField>();
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
}

void InputFieldDeselector::Update() {
    auto* es = Engine::EventSystem::Current();
    auto* input = inputField.get();
    bool down = es && es->PointerIsDown();
    bool pressed = down && !wasDown;
    wasDown = down;
    if (!pressed || !input || !input->isFocused()) return;
    // A press on the input (or inside its rectangle) keeps it; any other press moved the
    // selection away from it.
    Engine::GameObject* selected = es->CurrentSelectedGameObject();
    if (selected == input->gameObject()) return;
    input->DeactivateInputField();
    input->onDeselect.Invoke("");
}

}  // namespace Kelmir::UI::Utilities
