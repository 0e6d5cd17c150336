// The in-match settings popup.
#include "client/match_screens/settings_popup_ui.h"

#include <optional>

#include "client/backend/session_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ludo_audio_manager.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/sprite_provider.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Networking::Session::SessionManager;

namespace {

// Keeps the three switches of the popup in step with the session's stored preferences and opens
// the quit and report dialogs. Each toggle handler writes the new value to SessionManager, reads
// it back and sets the switch to what was stored, so the session and not the widget has the last
// word. OnEnable sends the stored values through the same handlers. Audio manager, popup and
// sprite provider are global instances, tested for null before use.
void Sync(const Engine::Ref<Engine::Toggle>& toggle, bool stored) {
    // Setting without notifying keeps this correction from calling the toggle's handler again.
    if (toggle && toggle->isOn() != stored) toggle->SetIsOnWithoutNotify(stored);
}

}  // namespace

// Going through the handlers also runs their audio calls each time the popup is enabled. Sound
// comes before music so that PlayBGMusic follows StopAllSounds; in the other order the stop would
// come last.
void SettingsPopupUI::OnEnable() {
    auto& session = SessionManager::GetInstance();
    OnSoundToggle(session.IsGameSound());
    OnMusicToggle(session.IsGameMusic());
    OnHapticToggle(session.IsHapticOn());
}

void SettingsPopupUI::OnSoundToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsGameSound(on);
    Sync(soundOnBtn, session.IsGameSound());
    if (auto* audio = LudoAudioManager::Instnace) audio->StopAllSounds();
}

void SettingsPopupUI::OnMusicToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsGameMusic(on);
    Sync(musicOnBtn, session.IsGameMusic());
    // Called for on and off alike, and only after the new value is stored.
    if (auto* audio = LudoAudioManager::Instnace) audio->PlayBGMusic();
}

void SettingsPopupUI::OnHapticToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsHapticOn(on);
    Sync(hapticOnBtn, session.IsHapticOn());
}

void SettingsPopupUI::OnQuitButton() {
    auto* popups = ::Kelmir::UI::Popup::GenericPopup::Instance;
    if (!popups) return;
    std::optional<Engine::Sprite> icon;
    // Without a sprite provider the icon stays empty and the dialog is still built.
    if (auto* sprites = ::Kelmir::UI::SpriteProvider::Instance) icon = sprites->QuitOrLeave;
    auto* popup = popups->Build("Do you want to quit from Battle?",
                                "once you quit the game, You will lose the battle progress.", icon, false);
    if (!popup) return;
    popup
        ->SetYesButton("Quit",
                       [] {
                           // The room is left before the scene is unloaded, while the controller
                           // can still be reached. The instance is looked up when the button is
                           // pressed, not when the dialog is built, and the scene is unloaded even
                           // if there is no controller.
                           if (auto* controller = Controller::BaseGameController::Instance)
                               controller->OnLeaveRoom();
                           SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(false);
                       })
        ->SetNoButton("Stay In", nullptr)
        ->ShowPopup(true);
}

void SettingsPopupUI::OnReportMatchButton() {
    auto* popups = ::Kelmir::UI::Popup::GenericPopup::Instance;
    if (!popups) return;
    auto* popup =
        popups->Build("Report",
                      "It seems, you are facing an issue with this match.\n\nYou can report it now that "
                      "will create a support ticket and our team will get back to you as soon as possible",
                      false);
    if (!popup) return;
    popup
        ->SetYesButton("Report",
                       [] {
                           ::Kelmir::UI::UIToast::ShowSuccess(
                               "Thank you for reporting your concern. Team will get back to you soon.");
                       })
        ->SetNoButton("Cancel", nullptr)
        ->ShowPopup(true);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
