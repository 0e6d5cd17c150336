// SettingsPopupUI: the in-match settings — sound, music and vibration switches kept in the
// session's stored preferences — and the quit and report dialogs.
// Ownership: a component of the popup object of the gameplay scene. Thread safety: main thread
// only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/toggle.h"

namespace Kelmir::Ludo::Gameplay::UI {

class SettingsPopupUI : public Engine::Component {
    ENGINE_REFS(SettingsPopupUI, soundOnBtn, musicOnBtn, hapticOnBtn)

public:
    Engine::Ref<Engine::Toggle> soundOnBtn;
    Engine::Ref<Engine::Toggle> musicOnBtn;
    Engine::Ref<Engine::Toggle> hapticOnBtn;

    void OnSoundToggle(bool on);
    void OnMusicToggle(bool on);
    void OnHapticToggle(bool on);
    void OnQuitButton();
    void OnReportMatchButton();

protected:
    void OnEnable() override;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
