// DeviceKeyboardHeightSource: fans the one keyboard listener out to the pages.
#include "client/onboarding/keyboard_height_source.h"

#include <cstdlib>
#include <string>

#include "client/ui_toolkit/keyboard_listener.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Utilities::KeyboardListener;

// Passes keyboard height changes from one device-level listener on to any number of pages. Install
// creates the single source and publishes it through UIPageBase::keyboardSource. The listeners map
// drives the device registration: the first entry registers it and removing the last one drops it.
DeviceKeyboardHeightSource& DeviceKeyboardHeightSource::Install() {
    static DeviceKeyboardHeightSource source;
    if (const char* setting = std::getenv("KELMIR_KEYBOARD_HEIGHT"); setting && *setting) {
        char* end = nullptr;
        long height = std::strtol(setting, &end, 10);
        // The whole text must be a number from 0 to 2000: "300" is reported, while "300px" stops
        // at the p and is ignored.
        if (end && *end == '\0' && height >= 0 && height <= 2000)
            Engine::TouchScreenKeyboard::ReportHeight(static_cast<int>(height));
    }
    UIPageBase::keyboardSource = &source;
    return source;
}

int DeviceKeyboardHeightSource::AddListener(std::function<void(float pixels)> listener) {
    // Ids start at 1 and only count up, so a removed listener's id is not handed to a later one.
    int id = ++nextId;
    listeners[id] = std::move(listener);
    if (listeners.size() == 1) {
        KeyboardListener::SetListener([this](int height) {
            auto copy = listeners;  // a listener may remove itself
            for (auto& [key, callback] : copy)
                if (callback) callback(static_cast<float>(height));
        });
    } else if (auto& added = listeners[id]) {
        // The device listener is already registered by now, so a later page is given the current
        // height directly instead of waiting for the next change.
        added(static_cast<float>(KeyboardListener::getKeyboardHeight()));
    }
    return id;
}

float DeviceKeyboardHeightSource::ScreenHeight() const {
    const auto& canvas = Engine::Gfx::CanvasTransform::Current();
    // The offset is counted twice, for the bars at both ends: 1280 units at scale 1.5 with an
    // offset of 40 give 1920 + 80 = 2000 pixels.
    return canvas.CanvasHeightUnits() * canvas.Scale() + 2 * canvas.Offset().y;
}

void DeviceKeyboardHeightSource::RemoveListener(int id) {
    // An unknown or already removed id stops here, so it cannot touch the device registration.
    if (!listeners.erase(id)) return;
    if (listeners.empty()) KeyboardListener::RemoveListener();
}

}  // namespace Kelmir::UI
