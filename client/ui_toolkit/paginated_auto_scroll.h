// PaginatedAutoScroll: pages a horizontal strip (banners, slide texts) on its own: every
// `delayBetweenPages` seconds it slides the content one page on, wrapping to the first page once
// the next page would start inside the last page's width, and colours the page dots.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/gfx/color.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI::Utilities {

class PaginatedAutoScroll : public Engine::Component {
    ENGINE_REFS(PaginatedAutoScroll, contentRectTransform, indicatorTemplate, Indicators)

public:
    float pageWidth = 850;
    float spaceBetweenPages = 45;
    float delayBetweenPages = 2;
    float scrollDuration = 1;
    Engine::Ref<Engine::RectTransform> contentRectTransform;
    int currentPageIndex = 0;
    float timer = 0;
    bool isScrolling = false;
    Engine::Ref<Engine::Image> indicatorTemplate;
    std::vector<Engine::Ref<Engine::Image>> Indicators;
    Engine::Gfx::Color activeIndicatorColor = Engine::Gfx::Color::Rgb(0xFFC700);
    Engine::Gfx::Color inactiveIndicatorColor = Engine::Gfx::Color::Rgb(0xFFFFFF, 0.5f);

    // The page after `pageIndex`, or 0 when that page would start inside the last page's width.
    int NextPage(int pageIndex) const;
    void SetIndicators(int count);
    void SetActiveIndicator(int pageIndex);

protected:
    void Update() override;

private:
    Engine::Routine ScrollToPage(int pageIndex);
};

}  // namespace Kelmir::UI::Utilities
