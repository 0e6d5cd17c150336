// Building the banner strip once.
#include "client/lobby/ui_banner_view.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"

namespace Kelmir::UI {

namespace {

// Lays the copies side by side, one page apart, and widens the content by one page so that the
// auto-scroller's wrap rule reaches the last banner.
void PlacePages(Utilities::PaginatedAutoScroll* scroller, const std::vector<Engine::GameObject*>& pages) {
    if (!scroller || !scroller->contentRectTransform) return;
    float step = scroller->pageWidth + scroller->spaceBetweenPages;
    for (size_t i = 0; i < pages.size(); ++i)
        if (auto* rect = pages[i]->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition.x = step * static_cast<float>(i);
    scroller->contentRectTransform->SetWidth(step * static_cast<float>(pages.size()) + scroller->pageWidth);
}

}  // namespace

void UIBannerView::SetBannerData(const std::vector<Networking::DataModels::BannerInfo>& banners) {
    if (bannerLoaded) return;
    if (banners.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    if (!itemTemplate) return;
    auto* templ = itemTemplate->gameObject();
    auto* parent = templ->Parent();
    templ->SetActive(true);
    for (auto* item : parent->GetComponentsInChildren<UIBannerItem>(true))
        if (item != itemTemplate.get()) Engine::Destroy(item->gameObject());
    templ->SetActive(false);
    std::vector<Engine::GameObject*> pages;
    for (const auto& banner : banners) {
        auto* copy = Engine::Instantiate(*templ, parent);
        pages.push_back(copy);
        if (auto* item = copy->GetComponent<UIBannerItem>()) item->SetData(banner);
    }
    PlacePages(autoScroller.get(), pages);
    bannerLoaded = true;
    if (autoScroller) autoScroller->SetIndicators(static_cast<int>(banners.size()));
}

}  // namespace Kelmir::UI
