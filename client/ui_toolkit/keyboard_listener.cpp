// KeyboardListener: the desktop's stand-in for the Android view-tree observer.
#include "client/ui_toolkit/keyboard_listener.h"

#include "client/ui_toolkit/keyboard_insets.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/input.h"

namespace Kelmir::UI::Utilities {

namespace {

// Drives the layout passes from the frame loop while a listener is registered.
class KeyboardLayoutObserver : public Engine::Component {
    ENGINE_REFS(KeyboardLayoutObserver)

protected:
    void LateUpdate() override { KeyboardListener::OnFrame(); }
};

Engine::Ref<Engine::GameObject> observer;

void EnsureObserver() {
    if (observer) return;
    auto* object = Engine::GameObject::Create("KeyboardLayoutObserver");
    if (!object) return;
    object->AddComponent<KeyboardLayoutObserver>();
    Engine::SceneManager::DontDestroyOnLoad(object);
    observer = object;
}

}  // namespace

void KeyboardListener::SetListener(std::function<void(int)> callback) {
    auto listener = std::make_shared<AndroidKeyboardListener>();
    listener->OnKeyboardHeightChanged = [callback] {
        if (callback) callback(getKeyboardHeight());
    };
    keyboardListener = listener;
    KeyboardInsets::Observe();
    lastReported = getKeyboardHeight();
    if (callback) callback(lastReported);
    EnsureObserver();
}

void KeyboardListener::RemoveListener() {
    if (!keyboardListener) return;
    keyboardListener.reset();
    lastReported = -1;
    if (observer) Engine::Destroy(observer.get());
    observer = nullptr;
}

int KeyboardListener::getKeyboardHeight() {
    if (auto measured = KeyboardInsets::Latest()) return *measured;
    // Desktop: the visible frame is the screen less the keyboard while it is up.
    int keyboard =
        Engine::TouchScreenKeyboard::IsVisible() ? Engine::TouchScreenKeyboard::ReportedHeight() : 0;
    return (NavigationBarHeight > 0 ? NavigationBarHeight : 0) + (keyboard > 0 ? keyboard : 0);
}

void KeyboardListener::OnFrame() {
    if (!keyboardListener) return;
    int height = getKeyboardHeight();
    if (height == lastReported) return;
    lastReported = height;
    auto listener = keyboardListener;  // the callback may remove it
    listener->onGlobalLayout();
}

}  // namespace Kelmir::UI::Utilities
