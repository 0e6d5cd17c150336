// InputFieldDeselector: a press anywhere outside the input leaves it, keeping its text, and
// raises its deselect event with no text. Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class InputFieldDeselector : public Engine::Component {
    ENGINE_REFS(InputFieldDeselector, inputField, rectTransform)

public:
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::RectTransform> rectTransform;

protected:
    void Awake() override;
    void Update() override;

private:
    bool wasDown = false;
};

}  // namespace Kelmir::UI::Utilities
