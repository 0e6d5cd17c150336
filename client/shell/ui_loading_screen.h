// UILoadingScreen: the full-screen blocker with a caption shown while a request is in flight.
// It counts as visible while its object is active; page controllers refuse to go back then.
// Ownership: one surviving instance; a later one destroys its object. Thread safety: main thread.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UILoadingScreen : public Engine::Component {
    ENGINE_REFS(UILoadingScreen, LoadingText)

public:
    inline static UILoadingScreen* Instance = nullptr;

    Engine::Ref<Engine::Text> LoadingText;
    // Built active so that it registers when it wakes, then hidden at once.
    bool hideOnAwake = true;

    // Caption "Loading...".
    void Show();
    // Caption `info`, kept until the next show.
    void Show(const std::string& info);
    void Hide();

    static bool IsVisible();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
};

}  // namespace Kelmir::UI
