// PopupBox: the base of modal popups. Shown popups sit on a process-wide stack; closing one that
// may be destroyed takes it off the stack and destroys its object.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace Kelmir::UI::Popup {

class PopupBox : public Engine::Component {
    ENGINE_REFS(PopupBox)

public:
    // A closed popup is destroyed unless this is false.
    bool canDestroy = true;

    // The popups shown now, newest last.
    static std::vector<Engine::Ref<PopupBox>> popups;

    virtual void ShowPopup(bool show);
};

// Defined once the class is complete: a reference needs the whole type.
inline std::vector<Engine::Ref<PopupBox>> PopupBox::popups;

}  // namespace Kelmir::UI::Popup
