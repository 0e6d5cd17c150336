// The simple drop-down.
#include "client/ui_toolkit/ui_drop_down.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace Kelmir::UI {

// Connects the option buttons to the title and to the registered handlers. Start gives each button
// its position, OnOptionSelected uses that position to pick the text, and the handlers receive the
// text's value. Whether the list is open is held by the content object's own active flag, which a
// title click reads and flips. Handlers are plain pointers the drop-down does not own, so one must
// be removed before it is destroyed.
void UIDropDown::Start() {
    if (!dropDownContent) return;
    auto buttons = dropDownContent->GetComponentsInChildren<Engine::Button>(true);
    for (size_t i = 0; i < buttons.size(); ++i) {
        int index = static_cast<int>(i);
        buttons[i]->onClick.AddListener([this, index] { OnOptionSelected(index); },
                                        "UIDropDown.OnOptionSelected");
    }
    SetDropDownVisible(false);
}

void UIDropDown::OnTitleClicked() {
    if (dropDownContent) SetDropDownVisible(!dropDownContent->ActiveSelf());
}

void UIDropDown::SetDropDownVisible(bool isVisible) {
    if (dropDownContent) dropDownContent->SetActive(isVisible);
}

void UIDropDown::AddDropDownHandler(IDropDownHandler* handler) {
    if (!handler ||
        std::find(dropDownHandlers.begin(), dropDownHandlers.end(), handler) != dropDownHandlers.end())
        return;
    dropDownHandlers.push_back(handler);
}

void UIDropDown::RemoveDropDownHandler(IDropDownHandler* handler) {
    std::erase(dropDownHandlers, handler);
}

void UIDropDown::OnOptionSelected(int optionIndex) {
    if (!dropDownContent) return;
    auto texts = dropDownContent->GetComponentsInChildren<Engine::Text>(true);
    // With three buttons and two texts, the third click gives index 2 and changes nothing.
    if (optionIndex < 0 || optionIndex >= static_cast<int>(texts.size())) return;
    std::string value = texts[static_cast<size_t>(optionIndex)]->text;
    if (titleText) titleText->text = value;
    SetDropDownVisible(false);
    // Loops over a copy, so a handler may add or remove handlers during its call without upsetting
    // the iteration.
    auto handlers = dropDownHandlers;
    for (auto* handler : handlers) handler->OnDropDownValueChange(value);
}

}  // namespace Kelmir::UI
