// Page showing, hiding and the keyboard margins.
#include "client/shell/ui_page_base.h"

#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Engine::Log;

namespace {

std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void UIPageBase::Awake() {
    if (!selfRect) selfRect = GetComponent<Engine::RectTransform>();
    if (containerRect) {
        containerRectBottomMarginDefault = containerRect->OffsetMin().y;
        containerRectTopMarginDefault = -containerRect->OffsetMax().y;
    }
}

bool UIPageBase::isActive() const {
    return gameObject() && gameObject()->ActiveInHierarchy();
}

void UIPageBase::Show(std::shared_ptr<const UIIntentBase> data) {
    Log::Info("Show : " + (data ? data->Describe() : std::string("null")));
    Show();
}

void UIPageBase::Show() {
    Log::Info("Show : " + gameObject()->name);
    gameObject()->SetActive(true);
    lastStatus = false;
    gameObject()->SetAsLastSibling();
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
}

void UIPageBase::Hide() {
    Log::Info("Hide : " + gameObject()->name);
    gameObject()->SetActive(false);
}

void UIPageBase::ResetContainerMargins() {
    if (!containerRect) return;
    auto min = containerRect->OffsetMin();
    auto max = containerRect->OffsetMax();
    containerRect->SetOffsetMin({min.x, containerRectBottomMarginDefault});
    containerRect->SetOffsetMax({max.x, -containerRectTopMarginDefault});
}

void UIPageBase::Update() {
    bool visible = Engine::TouchScreenKeyboard::IsVisible();
    if (visible == lastStatus || !isActive() || !containerRect) return;
    lastStatus = visible;
    Log::Info("ReportChangeStatus keyBoardHeight :" + Number(keyBoardHeight) +
              " visible : " + (visible ? "True" : "False"));
    if (visible) {
        if (keyboardSource) {
            if (keyboardListener) keyboardSource->RemoveListener(keyboardListener);
            Engine::Ref<UIPageBase> self(this);
            keyboardListener = keyboardSource->AddListener([self](float pixels) {
                if (!self || !keyboardSource) return;
                // The screen's height in canvas units: the canvas grows with a taller screen.
                float screen = keyboardSource->ScreenHeight();
                float canvas = Engine::Gfx::CanvasTransform::Current().CanvasHeightUnits();
                float height = screen > 0 ? pixels / screen * canvas : 0;
                self->ApplyMargins(height);
            });
        }
        ApplyMargins(0);
    } else {
        if (keyboardSource && keyboardListener) keyboardSource->RemoveListener(keyboardListener);
        keyboardListener = 0;
        keyBoardHeight = 0;
        ApplyMargins(0);
    }
}

void UIPageBase::OnDisable() {
    if (keyboardSource && keyboardListener) keyboardSource->RemoveListener(keyboardListener);
    keyboardListener = 0;
}

void UIPageBase::ApplyMargins(float keyboardHeight) {
    if (!containerRect) return;
    float bottom =
        lastStatus ? containerRectBottomMarginKeyboard + keyboardHeight : containerRectBottomMarginDefault;
    float top = lastStatus ? containerRectTopMarginKeyboard : containerRectTopMarginDefault;
    Log::Info("UpdateScrollBottomMargin keyBoardHeight :" + Number(bottom));
    auto min = containerRect->OffsetMin();
    auto max = containerRect->OffsetMax();
    containerRect->SetOffsetMin({min.x, bottom});
    containerRect->SetOffsetMax({max.x, -top});
}

}  // namespace Kelmir::UI
