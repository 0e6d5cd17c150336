// KeyboardInputFieldManager: drives the on-screen keyboard by hand for one input at a time —
// opens it with the input's text and limits, copies what is typed back into the input each
// frame, and closes it again. Instance is the most recently enabled manager.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI::Utilities {

class KeyboardInputFieldManager : public Engine::Component {
    ENGINE_REFS(KeyboardInputFieldManager, currentInputField)

public:
    inline static KeyboardInputFieldManager* Instance = nullptr;

    std::shared_ptr<Engine::TouchScreenKeyboard> keyboard;
    Engine::Ref<Engine::InputField> currentInputField;

    void OpenKeyboard(Engine::InputField* _input);
    void ClearKeyboard();
    void CloseKeyboard();

protected:
    void OnEnable() override { Instance = this; }
    void OnDestroy() override;
    void Update() override;
};

}  // namespace Kelmir::UI::Utilities
