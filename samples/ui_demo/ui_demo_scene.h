// The UI demo scene: one of each widget, a board with pawns, rich-text samples, a clip-animated
// toast, an animated dice and a button that plays a sound. Used by the ui-demo program, the
// driver tests and the frame benchmark.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::Samples {

struct UiDemoOptions {
    int pawns = 16;     // up to four per seat in the yards, the rest on the track
    int listRows = 30;  // rows in the scrolling list
    bool animatePawns = true;
};

// The demo's page behaviour: counts taps on the tap button, shows a toast, plays a click.
class DemoPage : public Engine::Component {
    ENGINE_REFS(DemoPage, tapButton, disabledButton, counterText, nameInput, mobileInput, soundToggle,
                volumeSlider, list, toast, toastText, dice, clickSound)

public:
    Engine::Ref<Engine::Button> tapButton;
    Engine::Ref<Engine::Button> disabledButton;
    Engine::Ref<Engine::Text> counterText;
    Engine::Ref<Engine::InputField> nameInput;
    Engine::Ref<Engine::InputField> mobileInput;
    Engine::Ref<Engine::Toggle> soundToggle;
    Engine::Ref<Engine::Slider> volumeSlider;
    Engine::Ref<Engine::ScrollRect> list;
    Engine::Ref<Engine::ClipPlayer> toast;
    Engine::Ref<Engine::Text> toastText;
    Engine::Ref<Engine::Animator> dice;
    Engine::Ref<Engine::AudioSource> clickSound;

    int taps = 0;
    int backKeys = 0;

    void OnTapButtonClick();
    void OnDisabledButtonClick();
    void OnDiceButtonClick();

protected:
    void Update() override;

private:
    Engine::Routine HideToast();
    Engine::RoutineHandle hideRoutine;
};

inline constexpr const char* UiDemoSceneName = "UiDemo";

// Registers the scene builder under UiDemoSceneName.
void RegisterUiDemoScene(const UiDemoOptions& options = {});

}  // namespace Kelmir::Samples
