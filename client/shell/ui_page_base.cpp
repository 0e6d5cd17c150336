// Page showing, hiding and the keyboard margins.
#include "client/shell/ui_page_base.h"

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI {

using Engine::Log;

namespace {

std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Room kept between a focused input and the keyboard's top edge.
constexpr float KeyboardGap = 24;

bool IsUnder(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
    for (const Engine::GameObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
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
    // Focus moved to another input while the keyboard stayed up: bring that one into view.
    if (visible && lastStatus && containerRect && isActive() && FocusedInput() != revealedInput.get())
        ApplyMargins(keyboardCanvasHeight);
    if (visible == lastStatus || !isActive() || !containerRect) return;
    lastStatus = visible;
    Log::Info("ReportChangeStatus keyBoardHeight :" + Number(keyBoardHeight) +
              " visible : " + (visible ? "True" : "False"));
    if (visible) {
        // Resting keyboard margins first: the listener reports the height at once.
        ApplyMargins(0);
        if (keyboardSource) {
            if (keyboardListener) keyboardSource->RemoveListener(keyboardListener);
            Engine::Ref<UIPageBase> self(this);
            keyboardListener = keyboardSource->AddListener([self](float pixels) {
                if (!self || !keyboardSource) return;
                float screen = keyboardSource->ScreenHeight();
                // The canvas grows with the screen's shape: its height now, not the reference's.
                float canvas = Engine::Gfx::CanvasTransform::Current().CanvasHeightUnits();
                float height = screen > 0 ? pixels / screen * canvas : 0;
                self->ApplyMargins(height);
            });
        }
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
    // Hidden with the keyboard up: the keyboard goes with the page's inputs, so the next show
    // starts from the resting margins.
    if (lastStatus) {
        lastStatus = false;
        keyboardCanvasHeight = 0;
        revealedInput = nullptr;
        ResetContainerMargins();
    }
}

void UIPageBase::ApplyMargins(float keyboardHeight) {
    if (!containerRect) return;
    float bottom =
        lastStatus ? containerRectBottomMarginKeyboard + keyboardHeight : containerRectBottomMarginDefault;
    float top = lastStatus ? containerRectTopMarginKeyboard : containerRectTopMarginDefault;
    Log::Info("UpdateScrollBottomMargin keyBoardHeight :" + Number(bottom));
    keyboardCanvasHeight = lastStatus ? keyboardHeight : 0;
    revealedInput = lastStatus ? FocusedInput() : nullptr;
    top -= RaiseForFocusedInput(bottom, top);
    auto min = containerRect->OffsetMin();
    auto max = containerRect->OffsetMax();
    containerRect->SetOffsetMin({min.x, bottom});
    containerRect->SetOffsetMax({max.x, -top});
}

Engine::GameObject* UIPageBase::FocusedInput() const {
    auto* events = Engine::EventSystem::Current();
    Engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!selected || !containerRect || !IsUnder(selected, containerRect->gameObject())) return nullptr;
    auto* input = selected->GetComponent<Engine::InputField>();
    return input && input->isFocused() ? selected : nullptr;
}

float UIPageBase::RaiseForFocusedInput(float bottom, float top) {
    Engine::GameObject* focused = revealedInput.get();
    auto* field = focused ? focused->GetComponent<Engine::RectTransform>() : nullptr;
    if (!field || keyboardCanvasHeight <= 0) return 0;
    // The screen is the outermost rectangle above the container.
    Engine::RectTransform* screen = containerRect.get();
    while (screen->ParentRect()) screen = screen->ParentRect();
    Engine::Gfx::Rect screenRect = screen->WorldRect();
    float keyboardTop = screenRect.Bottom() - keyboardCanvasHeight;
    auto min = containerRect->OffsetMin();
    auto max = containerRect->OffsetMax();
    // Content may hang from the container's top, its centre or a stretch: raise, measure again,
    // and stop when raising no longer moves the input (it hangs from the bottom, which already
    // rose with the keyboard).
    auto place = [&](float raise) {
        containerRect->SetOffsetMin({min.x, bottom});
        containerRect->SetOffsetMax({max.x, -(top - raise)});
        return field->WorldRect();
    };
    float raise = 0;
    Engine::Gfx::Rect rect = place(0);
    for (int pass = 0; pass < 4; ++pass) {
        float overlap = rect.Bottom() + KeyboardGap - keyboardTop;
        // Never past the screen's top: a field taller than the room left shows its top.
        float step = std::min(overlap, rect.y - screenRect.y);
        if (step < 0.5f) break;
        Engine::Gfx::Rect moved = place(raise + step);
        if (rect.y - moved.y < 0.5f) break;
        raise += step;
        rect = moved;
    }
    return raise;
}

}  // namespace Kelmir::UI
