// A slide's text.
#include "client/lobby/ui_text_slide_item.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI {

void UITextSlideItem::SetData(const std::string& value) {
    if (text) text->text = value;
    gameObject()->SetActive(true);
}

}  // namespace Kelmir::UI
