// UITextSliderView: a strip of short texts set in the scene, paged by the auto-scroller. Built
// the first time the strip becomes active; unlike the banner strip an empty list leaves it shown.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/lobby/ui_text_slide_item.h"
#include "client/ui_toolkit/paginated_auto_scroll.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::UI {

class UITextSliderView : public Engine::Component {
    ENGINE_REFS(UITextSliderView, itemTemplate, autoScroller)

public:
    bool textSlideLoaded = false;
    Engine::Ref<UITextSlideItem> itemTemplate;
    Engine::Ref<Utilities::PaginatedAutoScroll> autoScroller;
    std::vector<std::string> slideTexts;

    void SetBannerData(const std::vector<std::string>& texts);

protected:
    void OnEnable() override;
};

}  // namespace Kelmir::UI
