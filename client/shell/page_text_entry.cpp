// EquipTextEntry: the keyboard helpers on a page's inputs.
#include "client/shell/page_text_entry.h"

#include "client/ui_toolkit/input_field_deselector.h"
#include "client/ui_toolkit/input_field_scroll_fixer.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "client/ui_toolkit/system_status_bar_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI {

namespace {

// The scroll area between the input and the page, if any.
Engine::ScrollRect* ScrollAreaOf(Engine::GameObject* input, Engine::GameObject* page) {
    for (auto* o = input->Parent(); o && o != page; o = o->Parent())
        if (auto* scroll = o->GetComponent<Engine::ScrollRect>()) return scroll;
    return nullptr;
}

}  // namespace

void EquipTextEntry(UIPageBase* page) {
    if (!page || !page->gameObject()) return;
    Engine::GameObject* root = page->gameObject();
    for (auto* input : root->GetComponentsInChildren<Engine::InputField>(true)) {
        Engine::GameObject* object = input->gameObject();
        if (!dynamic_cast<Utilities::KelmirInputField*>(input))
            Engine::Log::Warning("EquipTextEntry: " + object->Path() + " is not a KelmirInputField");
        if (!object->GetComponent<Utilities::InputFieldDeselector>()) {
            auto* deselector = object->AddComponent<Utilities::InputFieldDeselector>();
            deselector->inputField = input;
            deselector->rectTransform = object->GetComponent<Engine::RectTransform>();
        }
        if (auto* scroll = ScrollAreaOf(object, root);
            scroll && !object->GetComponent<Utilities::InputFieldScrollFixer>()) {
            auto* fixer = object->AddComponent<Utilities::InputFieldScrollFixer>();
            fixer->_input = input;
            fixer->_scrollRect = scroll;
        }
    }

    // The page's own rectangle unless the layout picked a part of it; the keyboard margins keep
    // the resting ones, so only the keyboard's height (and the focused input) moves it.
    if (!page->containerRect) {
        auto* rect = root->GetComponent<Engine::RectTransform>();
        if (!rect) return;
        page->containerRect = rect;
        page->containerRectBottomMarginDefault = page->containerRectBottomMarginKeyboard =
            rect->OffsetMin().y;
        page->containerRectTopMarginDefault = page->containerRectTopMarginKeyboard = -rect->OffsetMax().y;
    }

    bool hasBar = false;
    for (int i = 0; i < root->ChildCount() && !hasBar; ++i)
        hasBar = root->Child(i)->GetComponent<SystemStatusBar>() != nullptr;
    if (!hasBar) BuildSystemStatusBar(root);
}

}  // namespace Kelmir::UI
