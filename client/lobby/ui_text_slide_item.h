// UITextSlideItem: one text of the home page's text slider.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITextSlideItem : public Engine::Component {
    ENGINE_REFS(UITextSlideItem, text)

public:
    Engine::Ref<Engine::Text> text;

    void SetData(const std::string& value);
};

}  // namespace Kelmir::UI
