// KeyboardListener: reports the on-screen keyboard's height in screen pixels to one listener on
// every layout pass. AndroidKeyboardListener stands for the host's view-tree layout listener.
// Once the host has measured the keyboard (KeyboardInsets, asked for by the first SetListener),
// its height is the one reported. Until then, and on a desktop host, the keyboard is "up" while a text input
// has focus (or a keyboard was opened by hand) and its height is what the host reports
// (TouchScreenKeyboard::ReportedHeight: 0 by default, so pages can be tried with a phone-like keyboard by
// raising it); a layout pass is a frame in which the keyboard's height changed. Callers pair every
// SetListener with a RemoveListener: SetListener does not drop a listener that is already registered. Thread
// safety: main thread only.
#pragma once

#include <functional>
#include <memory>

namespace Kelmir::UI::Utilities {

class AndroidKeyboardListener {
public:
    std::function<void()> OnKeyboardHeightChanged;
    // The host's layout notification.
    void onGlobalLayout() {
        if (OnKeyboardHeightChanged) OnKeyboardHeightChanged();
    }
};

class KeyboardListener {
public:
    inline static std::shared_ptr<AndroidKeyboardListener> keyboardListener;

    // Desktop setting: the height of a navigation bar under the content (screen pixels).
    inline static int NavigationBarHeight = 0;

    static void SetListener(std::function<void(int)> callback);
    static void RemoveListener();
    // Navigation bar height + screen height - visible frame height.
    static int getKeyboardHeight();

    // The desktop host's layout pass: once per frame, notifies the listener when the height moved.
    static void OnFrame();

private:
    inline static int lastReported = -1;
};

}  // namespace Kelmir::UI::Utilities
