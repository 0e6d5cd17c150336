// UIPageBase: the base of every page. A page is shown by switching its object on and hidden by
// switching it off; its controller keeps the stack. The base also keeps an optional content
// rectangle clear of the on-screen keyboard by moving its margins while the keyboard shows: its
// bottom rises by the keyboard's height, and when the focused input would still sit under the
// keyboard its top rises too, so content placed from the top slides up until the input shows.
// Pages that override Awake, Update or OnDisable call the base first.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/shell/ui_intent.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI {

// Where the keyboard height comes from (the device's keyboard listener). Without one the
// keyboard is taken to cover nothing: the keyboard margins apply with a height of 0.
class KeyboardHeightSource {
public:
    virtual ~KeyboardHeightSource() = default;
    // Reports heights in screen pixels until removed; returns an id.
    virtual int AddListener(std::function<void(float pixels)> listener) = 0;
    virtual void RemoveListener(int id) = 0;
    virtual float ScreenHeight() const = 0;
};

class UIPageBase : public Engine::Component {
    ENGINE_REFS(UIPageBase, selfRect, scrollRect, containerRect)

public:
    static constexpr float canvasWidth = 720;
    static constexpr float canvasHeight = 1280;
    inline static KeyboardHeightSource* keyboardSource = nullptr;

    Engine::Ref<Engine::RectTransform> selfRect;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::RectTransform> containerRect;
    float containerRectTopMarginDefault = 0;
    float containerRectBottomMarginDefault = 0;
    float containerRectTopMarginKeyboard = 0;
    float containerRectBottomMarginKeyboard = 0;
    bool lastStatus = false;
    float keyBoardHeight = 0;

    virtual void RefreshData() {}
    // Logs the intent and shows the page; pages that take a payload override it.
    virtual void Show(std::shared_ptr<const UIIntentBase> data);
    virtual void Show();
    virtual void ShowFromStack() {}
    virtual void Hide();
    virtual void OnBackButton() { Hide(); }
    // Whether the back key may close the page now (its registration allowing it at all).
    virtual bool CanGoBack() const { return true; }
    virtual void ShowAnimations(std::function<void()> /*onAnimEnded*/) {}
    virtual void HideAnimations(std::function<void()> /*onAnimEnded*/) {}
    void ResetContainerMargins();

    bool isActive() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyMargins(float keyboardHeight);
    // How far the container's top must rise for the focused input to clear the keyboard.
    float RaiseForFocusedInput(float bottom, float top);
    Engine::GameObject* FocusedInput() const;
    int keyboardListener = 0;
    // The keyboard's height in canvas units while it shows, and the input last brought into view.
    float keyboardCanvasHeight = 0;
    Engine::Ref<Engine::GameObject> revealedInput;
};

}  // namespace Kelmir::UI
