// Timed paging of a horizontal strip and its page dots.
#include "client/ui_toolkit/paginated_auto_scroll.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"

namespace Kelmir::UI::Utilities {

// The step from one page to the next is the page width plus the gap, 895 with the defaults. A
// missing content counts as width 0, which makes the limit negative, so the result is then page 0.
int PaginatedAutoScroll::NextPage(int pageIndex) const {
    int next = pageIndex + 1;
    float contentWidth = contentRectTransform ? contentRectTransform->Width() : 0;
    if ((pageWidth + spaceBetweenPages) * static_cast<float>(next) >= contentWidth - pageWidth) next = 0;
    return next;
}

// The timer stands still during a slide, so the delay counts from the end of one slide to the
// start of the next: with the defaults a new page comes about every 3 seconds.
void PaginatedAutoScroll::Update() {
    if (isScrolling) return;
    timer += Engine::Time::DeltaTime();
    if (timer < delayBetweenPages) return;
    timer = 0;
    StartRoutine(ScrollToPage(NextPage(currentPageIndex)));
}

Engine::Routine PaginatedAutoScroll::ScrollToPage(int pageIndex) {
    if (!contentRectTransform) co_return;
    isScrolling = true;
    currentPageIndex = pageIndex;
    float from = contentRectTransform->anchoredPosition.x;
    // Content moves left to show later pages, hence the minus sign: page 2 rests at -1790 with the
    // defaults.
    float to = -(pageWidth + spaceBetweenPages) * static_cast<float>(pageIndex);
    float elapsed = 0;
    while (elapsed < scrollDuration) {
        float t = std::clamp(elapsed / scrollDuration, 0.0f, 1.0f);
        // The reference is tested again on each pass because the content may be destroyed while
        // the routine waits for a frame.
        if (contentRectTransform) contentRectTransform->anchoredPosition.x = from + (to - from) * t;
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
    }
    // The loop ends before it writes the full distance, so the exact target is set here; a zero
    // duration jumps straight to it.
    if (contentRectTransform) contentRectTransform->anchoredPosition.x = to;
    isScrolling = false;
    SetActiveIndicator(pageIndex);
}

void PaginatedAutoScroll::SetIndicators(int count) {
    for (auto& indicator : Indicators)
        if (indicator) Engine::Destroy(indicator->gameObject());
    Indicators.clear();
    if (!indicatorTemplate) return;
    auto* templ = indicatorTemplate->gameObject();
    for (int i = 0; i < count; ++i) {
        auto* copy = Engine::Instantiate(*templ, templ->Parent());
        // From the second call on the template is already inactive, so each copy is switched on
        // explicitly.
        copy->SetActive(true);
        Indicators.emplace_back(copy->GetComponent<Engine::Image>());
    }
    templ->SetActive(false);
    SetActiveIndicator(0);
}

void PaginatedAutoScroll::SetActiveIndicator(int pageIndex) {
    for (int i = 0; i < static_cast<int>(Indicators.size()); ++i)
        if (auto* image = Indicators[i].get())
            image->color = i == pageIndex ? activeIndicatorColor : inactiveIndicatorColor;
}

}  // namespace Kelmir::UI::Utilities
