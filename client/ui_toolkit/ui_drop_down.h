// UIDropDown: a title that opens a list of options; choosing one shows it in the title, closes
// the list and tells every handler. Buttons and texts under `dropDownContent` are matched by
// position, one text per option.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class IDropDownHandler {
public:
    virtual ~IDropDownHandler() = default;
    virtual void OnDropDownValueChange(const std::string& newValue) = 0;
};

class UIDropDown : public Engine::Component {
    ENGINE_REFS(UIDropDown, titleText, dropDownContent)

public:
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::GameObject> dropDownContent;

    void OnTitleClicked();
    void OnOptionSelected(int optionIndex);
    // Adds a handler once; a second add of the same one is ignored.
    void AddDropDownHandler(IDropDownHandler* handler);
    void RemoveDropDownHandler(IDropDownHandler* handler);
    void SetDropDownVisible(bool isVisible);

protected:
    void Start() override;

private:
    std::vector<IDropDownHandler*> dropDownHandlers;
};

}  // namespace Kelmir::UI
