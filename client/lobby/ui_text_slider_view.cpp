// Building the text slider once.
#include "client/lobby/ui_text_slider_view.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"

namespace Kelmir::UI {

// The scene's texts become a row of item copies the scroller can page through. Activation hands
// them to SetBannerData, which returns early once the loaded flag is set or while there is no
// template. The flag is set only after the items are placed, so a call that found no template can
// be repeated.
void UITextSliderView::OnEnable() {
    SetBannerData(slideTexts);
}

void UITextSliderView::SetBannerData(const std::vector<std::string>& texts) {
    if (textSlideLoaded || !itemTemplate) return;
    auto* templ = itemTemplate->gameObject();
    auto* parent = templ->Parent();
    templ->SetActive(true);
    for (auto* item : parent->GetComponentsInChildren<UITextSlideItem>(true))
        if (item != itemTemplate.get()) Engine::Destroy(item->gameObject());
    templ->SetActive(false);
    // With pageWidth 600 and spaceBetweenPages 20 the step is 620, so the items sit at x 0, 620
    // and 1240.
    float step = autoScroller ? autoScroller->pageWidth + autoScroller->spaceBetweenPages : 0;
    int index = 0;
    for (const auto& text : texts) {
        auto* copy = Engine::Instantiate(*templ, parent);
        if (auto* rect = copy->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition.x = step * static_cast<float>(index);
        // The copy comes from the template just switched off; SetData writes the text and
        // activates it.
        if (auto* item = copy->GetComponent<UITextSlideItem>()) item->SetData(text);
        ++index;
    }
    if (autoScroller && autoScroller->contentRectTransform)
        autoScroller->contentRectTransform->SetWidth(step * static_cast<float>(index) +
                                                     autoScroller->pageWidth);
    textSlideLoaded = true;
    if (autoScroller) autoScroller->SetIndicators(static_cast<int>(texts.size()));
}

}  // namespace Kelmir::UI
