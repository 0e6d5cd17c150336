// DeviceKeyboardHeightSource: hands the device's keyboard height (KeyboardListener) to the page
// base, which moves page content above the keyboard. Several pages may listen at once; the one
// device listener is registered while any of them does. On the desktop the keyboard height is
// the one the host reports (TouchScreenKeyboard::ReportedHeight, screen pixels): the environment
// variable KELMIR_KEYBOARD_HEIGHT sets it at start, the automation driver's "keyboard" command at
// any time; 0 by default.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <map>

#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

class DeviceKeyboardHeightSource : public KeyboardHeightSource {
public:
    // The process-wide source, installed as UIPageBase::keyboardSource.
    static DeviceKeyboardHeightSource& Install();

    int AddListener(std::function<void(float pixels)> listener) override;
    void RemoveListener(int id) override;
    // The output's height in pixels, bars included.
    float ScreenHeight() const override;

private:
    std::map<int, std::function<void(float)>> listeners;
    int nextId = 0;
};

}  // namespace Kelmir::UI
