// InputFieldExtraUI: decorations of an input (a clear button, a label above it) that show while
// the input is in use or holds text; with isManualKeyboardHandling the input's keyboard is opened
// through KeyboardInputFieldManager. Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI::Utilities {

class InputFieldExtraUI : public Engine::Component {
    ENGINE_REFS(InputFieldExtraUI, inputField, extraElements)

public:
    // The input on the same object unless set by the layout.
    Engine::Ref<Engine::InputField> inputField;
    std::vector<Engine::Ref<Engine::GameObject>> extraElements;
    bool isManualKeyboardHandling = false;

    void ShowExtraUI(bool show);
    // Brings the decorations in line with the input's text (after the text was set in code).
    void Refresh();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnSelected();
    void OnDeselected();
    void OnTextChanged(const std::string& text);
    void ShowPlaceholder(bool show);

    Engine::ListenerId selectId = 0, deselectId = 0, changeId = 0;
};

}  // namespace Kelmir::UI::Utilities
